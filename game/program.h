// The door program's main sequence: the command word, the high-score file,
// the session, the configuration, the ANSI check, the game screen, and
// rounds until the caller quits, runs out of plays or stops pressing keys.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "platform/text_lines.h"

namespace game {

// The command line as the run-time gives it: leading blanks dropped, a to z
// made capitals, trailing blanks kept.
std::string CommandWord(std::string_view commandTail);

// Runs the door from the command tail. Every way out ends the program by
// throwing platform::ProgramEnd (through DoorExit, or at once for "NEW");
// run-time errors come out as platform::RuntimeError for ErrorTrap.
[[noreturn]] void RunDoorProgram(doorkit::Door& door, std::string_view commandTail);

// RunDoorProgram with every way out turned into the program's exit code:
// run-time errors go through ErrorTrap, and so does any other failure
// (an allocation that fails counts as error 7, "Out of Memory"; anything
// else as error 5), so that the door always ends logged, with its port
// released and exit code 0. The caller's objects (the console among them)
// are then released by the caller, which gives the terminal back.
int RunDoor(doorkit::Door& door, std::string_view commandTail);

// The configuration file the game reads its lines from. "LOCAL" alone opens
// "QLEXOR.CFG" and reads the session's lines too; a path followed by
// "LOCAL" opens that file and reads the same seven lines; otherwise the
// start-up has left `config` after the session's lines.
void OpenLocalConfiguration(doorkit::Door& door, std::string_view commandLine,
                            platform::TextLines& config);

}  // namespace game
