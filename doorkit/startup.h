// Door start-up: the session comes up from the command line, the
// configuration file's first lines and the drop file (or local mode).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"
#include "platform/text_lines.h"

namespace doorkit {

// Brings the session up from door.startUp.CommandLine. Leaves `config` open
// on the configuration file, positioned after the session's lines, unless
// the command line holds "LOCAL". Gives an ending when the session cannot
// go on: kNotStarted once it has said why (no configuration file named, a
// drop-file name no reader knows, a drop file that refuses the session),
// kNoFossilDriver when the caller's port has no driver.
[[nodiscard]] std::optional<SessionEnd> StartDoor(DoorParts& door, platform::TextLines* config);

// The value of an environment variable; empty when unset.
using Environment = std::function<std::string(std::string_view name)>;
std::string ProcessEnvironment(std::string_view name);

// The command line's start-up values: IrqNumber ("/" and two digits, or
// "%IRQ%" with the environment's IRQ), StandardIoLine ("/FD") and CommandTail
// (the first word, the configuration path).
void ReadCommandLine(DoorParts& door, const Environment& environment);

// "%PCBDRIVE%", "%PCBDIR%", "%PCBNODE%" and "%WCNODEID%", each replaced at
// its first occurrence by the environment's value.
std::string ReplaceEnvironmentNames(std::string path, const Environment& environment);

// The drop file a path names, by the end of the path; kNone when no reader
// knows the name.
dropfiles::DropFileType ChooseDropFile(std::string_view dropFilePath);

// Lines 1 to 4 of the configuration file into the session (trimmed; the
// drop-file path upper-cased with its environment names replaced).
void ReadSessionConfigLines(DoorParts& door, platform::TextLines& config,
                            const Environment& environment);

// The start-up with a given environment (StartDoor uses the process's).
[[nodiscard]] std::optional<SessionEnd> StartDoorWith(DoorParts& door, platform::TextLines* config,
                                                      const Environment& environment);

}  // namespace doorkit
