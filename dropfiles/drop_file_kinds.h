// The drop-file kinds a door reads and writes back: one table from the kind
// to its reader and its writer. Start-up reads through it, the exit writes
// back through it.
#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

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
