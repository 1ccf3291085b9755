// What every drop-file reader is given and the rules the readers share: the
// context of a reading (the time of day, the environment, the door kit's
// notice), the refusal of a file that gives no session, the guard before a
// file is opened, a text drop file read whole, the port rule and the
// connect-speed codes. The formats build on this (each names the location
// code of its errors); the table of kinds builds on the formats.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/text_drop_file.h"
#include "platform/clock.h"

namespace dropfiles {

// What a reader needs besides the session and its DropFilePath: the time of
// day, the environment, and the door kit's notice on the local console.
struct ReaderContext {
  const platform::Clock& clock;
  // The value of an environment variable; empty when unset.
  std::function<std::string(std::string_view name)> environment;
  // "Error reading System File!!" on the local console, shown by
  // RequireDropFile before it raises error 53.
  std::function<void()> dropFileNotice;
};

// A drop file that gives no session to serve. Start-up says why (the
// notice first, on the local console, when there is one), logs the reason
// and ends without a session: nothing is written back.
struct Refusal {
  enum class Why {
    kNoCaller,          // the file describes no caller (a PCBOARD.SYS without a connect speed)
    kShortFileBeside,   // a file read with it is too short (the PCBOARD.SYS beside USERS.SYS)
  };
  Why why = Why::kNoCaller;
  std::string reason;  // the error log's words
  std::string notice;  // the local console's notice; empty for none
};

// Fills the session from its drop file. Sets DropFileType first; gives the
// refusal of a file that gives no session; a run-time error (a missing
// file, a short record file) is thrown as RuntimeError.
using DropFileReader = std::optional<Refusal> (*)(DoorSession& session,
                                                  const ReaderContext& context);
// Rewrites the drop file from the session at the exit; `now` is the time of
// the write-back. File errors throw RuntimeError.
using DropFileWriter = void (*)(DoorSession& session, const platform::LocalTime& now);

// A session without a modem: ConnectSpeed "LOCAL", and LocalMode.
void MakeLocal(DoorSession& session);

// The port text rule (COM1, COM1: give 1): ComPort is the number after the
// first three characters; a port outside 1 to 15 makes the session local.
// A text shorter than three characters is run-time error 5.
void ApplyPortText(DoorSession& session, std::string_view portText);
// The same rule for a file that gives the port as a bare number (SFDOORS.DAT,
// TRIBBS.SYS): ComPort from the line's leading number; outside 1 to 15 the
// session is local (ComPort 0, LocalMode, ConnectSpeed "LOCAL").
void ApplyPortNumber(DoorSession& session, std::string_view line);

// The connect-speed codes of CALLINFO.BBS: "0" -> "2400", ..., "5" ->
// "LOCAL"; any other code unchanged.
std::string ConnectSpeedFromCode(std::string_view code);

// The guard the drop-file readers call before opening: when the file cannot
// be read, the notice is shown (through the callback, which the door kit
// supplies) and run-time error 53 is thrown with the reader's location code.
// A path that names no regular file (a FIFO, a device, a directory) gets
// the notice and error 75 instead.
void RequireDropFile(std::string_view path, int locationCode,
                     const std::function<void()>& notice);

// How a reader takes its text drop file: the location code of its errors,
// the lines the door needs (every line up to the last one it writes back
// into), and whether the blanks around each line are stripped.
struct TextDropFileForm {
  int location = 0;
  int linesNeeded = 0;
  LineBlanks blanks = LineBlanks::kStripped;
};
// The lines of a text drop file, after RequireDropFile. A file that ends
// before the lines the door needs was not written whole (or not for a door):
// the notice, then error 62 with the reader's location code. The door then
// never writes into it, so the board gets its file back untouched.
DropFileLines ReadTextDropFile(std::string_view path, const TextDropFileForm& form,
                               const std::function<void()>& notice);

}  // namespace dropfiles
