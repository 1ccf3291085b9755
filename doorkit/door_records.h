// The records of a running door session, each with one owner: the door's
// constant texts, what the command line said, the tracked cursor of the
// output, the clocks of keyed input, the sysop's side of the console and
// a run-time error being handled. Records only; the door's parts
// (doorkit/door_parts.h) hold one of each, and each operation takes the
// records it uses.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "doorkit/session_end.h"
#include "dropfiles/player_name.h"
#include "platform/command_line.h"
#include "platform/keys.h"

namespace doorkit {

// The caller's window: rows 1 to 23 of the 80 x 25 screen, on both screens.
// Rows 24 and 25 of the local console hold the sysop's status line.
inline constexpr int kLastWindowRow = 23;

// The door's constant texts, set again by door start-up.
struct DoorTexts {
  std::string LineEnd = "\r\n";
  std::string EscText = "\x1b";
  std::string BlankText = " ";
  std::string BackspaceText = "\b";
  std::string VersionText;  // the program's, shown after DoorTitle
};

// What the command line said; kept by door start-up.
struct StartUpValues {
  std::string CommandLine;  // as the run-time gives it (upper case)
  std::string CommandTail;  // the configuration path
  int IrqNumber = 0;
  // The caller's line is standard input and output ("/FD", which the DOS
  // door took as its FOSSIL driver's line), or a DOOR32.SYS puts him there.
  bool StandardIoLine = false;
  bool SessionStarted = false;
  // The session's end is under way (its words, the drop file back, the
  // port closed): the door's waits serve the sysop and the limits no more.
  bool SessionEnding = false;
  bool AskCharset = false;  // find out whether the caller's terminal shows UTF-8
  // The player's name: the real name the drop file gives, or its handle.
  dropfiles::PlayerNameSource PlayerName = dropfiles::PlayerNameSource::kRealName;

  // True when a word of the command line is "LOCAL".
  bool LocalCommandLine() const { return platform::HasCommandWord(CommandLine, "LOCAL"); }
  // True when the caller is on standard input and output: "/FD" on the
  // command line (known before start-up reads it), or a drop file that
  // puts him there; never in a local session.
  bool CallerOnStandardIo() const {
    return !LocalCommandLine() && (StandardIoLine || platform::HasCommandWord(CommandLine, "/FD"));
  }
};

// Where the next text goes, standing for both screens (rows 1 to 23,
// columns 1 to 80). The output operations keep it.
struct TrackedCursor {
  int CursorRow = 1;
  int CursorColumn = 1;
};

// Keyed input: the clocks of the limits, and what one input leaves for the
// next.
struct InputState {
  std::int32_t LastKeySeconds = 0;    // since midnight: the last key, or start-up
  bool SkipInputNewline = false;      // the next ReadInput ends without a line break
  int NowMinute = 0;                  // minutes since midnight at UpdateTimes (+1440 past it)
  int MinutesInDoor = 0;
  // The 30-second mark of the clock now is handled (the status line
  // renewed); false again once the clock has left it and at each input.
  bool HalfMinuteHandled = false;
  // What a wait for the caller's line leaves for the next key wait: an
  // end of the session that came meanwhile (the sysop's F8, say), and the
  // sysop's keys that are typing, not commands (chat's text, ESC).
  std::optional<SessionEnd> PendingEnd;
  std::deque<platform::PcKey> HeldLocalKeys;
};

// The sysop's side of the local console.
struct SysopConsole {
  bool HelpBarShown = false;
  bool ChatActive = false;
  // The sysop's commands running inside a wait for the caller's line (chat,
  // the shell): what they show queues behind the waiting text.
  int CommandsWhileSending = 0;
};

// A run-time error that is being handled (code 0 when none).
struct PendingError {
  int PendingErrorCode = 0;
  int PendingErrorLocation = 0;
};

}  // namespace doorkit
