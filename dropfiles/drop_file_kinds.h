// The drop-file kinds a door reads and writes back: one table from the kind
// to its reader and its writer. Start-up reads through it, the exit writes
// back through it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "platform/clock.h"

namespace dropfiles {

// What a reader needs besides the session and its DropFilePath: the time of
// day, the environment, and the door kit's notices on the local console.
struct ReaderContext {
  const platform::Clock& clock;
  // The value of an environment variable; empty when unset.
  std::function<std::string(std::string_view name)> environment;
  // "Error reading System File!!" on the local console, shown by
  // RequireDropFile before it raises error 53.
  std::function<void()> dropFileNotice;
  // "Error reading PCBOARD.SYS" on the local console, shown by the USERS.SYS
  // reader before it ends the program when PCBOARD.SYS is too short.
  std::function<void()> shortPcboardSysNotice;
};

// Thrown by a reader whose drop file describes no caller to serve (a
// PCBOARD.SYS without a connect speed): start-up logs the reason and ends
// the program with exit code 0; nothing is written back.
struct SessionRefused {
  std::string reason;
};

// Fills the session from its drop file. Sets DropFileType first; a run-time
// error (a missing file, a short record file) is thrown as RuntimeError.
using DropFileReader = void (*)(DoorSession& session, const ReaderContext& context);
// Rewrites the drop file from the session at the exit; `now` is the time of
// the write-back. File errors throw RuntimeError.
using DropFileWriter = void (*)(DoorSession& session, const platform::LocalTime& now);

struct DropFileKind {
  DropFileType type;
  DropFileReader reader;
  DropFileWriter writer;  // nullptr: never written back
};

// The kind of a type; nullptr for a type no reader sets (0, 5).
const DropFileKind* KindOf(DropFileType type);

// Runs the reader of the type (error 5 for a type no reader sets).
void ReadDropFile(DropFileType type, DoorSession& session, const ReaderContext& context);

// The USERINFO.DAT kind: the DOOR.SYS of the same directory first (the path
// with its last 12 characters replaced by "DOOR.SYS"), then USERINFO.DAT
// with DropFilePath set back.
std::string SiblingDoorSysPath(std::string_view userInfoPath);

}  // namespace dropfiles
