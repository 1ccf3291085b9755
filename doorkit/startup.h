// Door start-up: the session comes up from the command line, the
// configuration file's first lines and the drop file (or local mode).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"
#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"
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
void ReadCommandLine(StartUpValues& startUp, const Environment& environment);

// "%PCBDRIVE%", "%PCBDIR%", "%PCBNODE%" and "%WCNODEID%", each replaced at
// its first occurrence by the environment's value.
std::string ReplaceEnvironmentNames(std::string path, const Environment& environment);

// Lines 1 to 4 of the configuration file into the session (trimmed; the
// drop-file path upper-cased with its environment names replaced).
void ReadSessionConfigLines(dropfiles::DoorSession& session, platform::TextLines& config,
                            const Environment& environment);

// Why the session's files give no session to start.
enum class NoSession {
  kNoConfigurationFile,  // the command line names none
  kUnknownDropFile,      // line 1 names a drop file of no kind the door reads
  kRefused,              // the drop file's reader refused it (SessionReading::refusal)
};

// How far a reading of the session's files came, and what it came to.
struct SessionReading {
  // The step it was at, which is where a run-time error that ended it
  // came from: the configuration file (opening it, its session lines), the
  // drop file (and the board's files beside it), or none: it is done.
  enum class Step { kConfigurationFile, kDropFile, kDone };
  Step step = Step::kConfigurationFile;
  std::optional<NoSession> noSession;
  std::optional<dropfiles::Refusal> refusal;  // kRefused: why, in the reader's words
};

// The session's files read as start-up reads them, with nothing shown and
// nothing logged but the notices the context gives: for a "LOCAL" command
// line the local session's values; otherwise the configuration file the
// command line names is opened into `config` and its session lines read
// (and the lines of the drop file's kind, GTUSER.BBS's), then the drop file
// its first line names, on this host's path, through the reader of its
// kind, and the player's name is chosen. Run-time errors come out as they are; `reading` says where.
void ReadSessionFiles(dropfiles::DoorSession& session, StartUpValues& startUp,
                      platform::TextLines& config, const dropfiles::ReaderContext& context,
                      SessionReading& reading);

// What follows from what was read, in the records alone: the caller's name
// made safe, the first name, whether the session is local, and whether the
// caller is on standard input and output (a DOOR32.SYS naming no descriptor
// of its own puts him there).
void SettleSessionValues(dropfiles::DoorSession& session, StartUpValues& startUp);

// The start-up with a given environment (StartDoor uses the process's).
[[nodiscard]] std::optional<SessionEnd> StartDoorWith(DoorParts& door, platform::TextLines* config,
                                                      const Environment& environment);

}  // namespace doorkit
