// The door program's main sequence: the command word, the high-score file,
// the session, the configuration, the ANSI check, the game screen, and
// rounds until the caller quits, runs out of plays or stops pressing keys.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "doorkit/session_end.h"
#include "platform/text_lines.h"

namespace game {

// The command line as the run-time gives it: leading blanks dropped, a to z
// made capitals, trailing blanks kept.
std::string CommandWord(std::string_view commandTail);

// Runs the door from the command tail until the session ends, and gives
// why it ends (kNotStarted for "NEW", and when start-up could not bring
// the session up; kCarrierLost when the board hung up while the door
// waited for another node's lock); faults come out as they are
// (platform::Fault) for ErrorTrap.
[[nodiscard]] doorkit::SessionEnd RunDoorProgram(doorkit::Door& door,
                                                 std::string_view commandTail);

// The door program from its top, the one place where the door ends:
// RunDoorProgram, then the session's end (EndSession). A fault goes
// through ErrorTrap instead with its number and place, and so does any
// other exception (an allocation that fails counts as error 7, "Out of
// Memory"; anything else as error 5), so that the door always ends logged,
// with its port released, and gives exit code 0. The caller's objects (the console among them) are
// then released by the caller, which gives the terminal back.
int RunDoor(doorkit::Door& door, std::string_view commandTail);

// The configuration file the game reads its lines from. "LOCAL" alone opens
// "QLEXOR.CFG" and reads the session's lines too; a path followed by
// "LOCAL" opens that file and reads the same seven lines; otherwise the
// start-up has left `config` after the session's lines.
void OpenLocalConfiguration(dropfiles::DoorSession& session, std::string_view commandLine,
                            platform::TextLines& config);

}  // namespace game
