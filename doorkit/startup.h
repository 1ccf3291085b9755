// Door start-up: the session comes up from the command line, the
// configuration file's first lines and the drop file (or local mode); and
// the probe for an ANSI terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "platform/files.h"

namespace doorkit {

// Brings the session up from door.startUp.CommandLine. Leaves `config` open
// on the configuration file, positioned after the session's lines, unless
// the command line holds "LOCAL". Ends the program (ProgramEnd) when no
// configuration file is named or the drop-file name is not recognised.
void StartDoor(Door& door, platform::TextLines* config);
// Opens the caller's port from the session and the command line (the
// carrier-loss event not yet armed). With the FOSSIL form the driver must
// answer, or the caller is told and the door exits.
void OpenCallersPort(Door& door);

// Asks the caller's terminal for a cursor-position report; sets
// AnsiTerminal when it answers, never clears it.
void ProbeTerminal(Door& door);
// When asked (AskCharset) and the caller has ANSI: finds out whether the
// caller's terminal shows UTF-8, by the columns a three-byte UTF-8
// character moves its cursor, and tells the line when it does.
void ProbeCharset(Door& door);

// The value of an environment variable; empty when unset.
using Environment = std::function<std::string(std::string_view name)>;
std::string ProcessEnvironment(std::string_view name);

// The command line's start-up values: IrqNumber ("/" and two digits, or
// "%IRQ%" with the environment's IRQ), UseFossil ("/FD") and CommandTail
// (the first word, the configuration path).
void ReadCommandLine(Door& door, const Environment& environment);

// "%PCBDRIVE%", "%PCBDIR%", "%PCBNODE%" and "%WCNODEID%", each replaced at
// its first occurrence by the environment's value.
std::string ReplaceEnvironmentNames(std::string path, const Environment& environment);

// The drop file a path names, by the end of the path; kNone when no reader
// knows the name.
dropfiles::DropFileType ChooseDropFile(std::string_view dropFilePath);

// Lines 1 to 4 of the configuration file into the session (trimmed; the
// drop-file path upper-cased with its environment names replaced).
void ReadSessionConfigLines(Door& door, platform::TextLines& config,
                            const Environment& environment);

// The start-up with a given environment (StartDoor uses the process's).
void StartDoorWith(Door& door, platform::TextLines* config, const Environment& environment);

}  // namespace doorkit
