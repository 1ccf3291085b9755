// The door: the program-wide objects of a running door session, passed to
// every door-kit operation. It is made of parts that each have one owner:
// the services (held by reference, so that tests hand in a headless
// console, a scripted keyboard, a line in memory, a ManualClock and a wait
// that moves it), the session record, the start-up values, the tracked
// cursor of the output, the state of keyed input and the sysop's console.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/caller_line.h"
#include "dropfiles/door_session.h"
#include "dropfiles/player_name.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/event_wait.h"
#include "platform/local_console.h"

namespace doorkit {

// The caller's window: rows 1 to 23 of the 80 x 25 screen, on both screens.
// Rows 24 and 25 of the local console hold the sysop's status line.
inline constexpr int kLastWindowRow = 23;

// What the door works with.
struct DoorServices {
  platform::LocalConsole& console;
  CallerLine& line;
  const platform::Clock& clock;
  platform::EventWait& wait;
};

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

// Keyed input: the result of the last ReadInput and the clocks of the limits.
struct InputState {
  std::string InputText;              // "-1" when the time-out passed
  std::int32_t LastKeySeconds = 0;    // since midnight: the last key, or start-up
  bool SkipInputNewline = false;      // the next ReadInput ends without a line break
  std::uint16_t KeyCode = 0;          // character in the low byte, scan code in the high
  int NowMinute = 0;                  // minutes since midnight at UpdateTimes (+1440 past it)
  int MinutesInDoor = 0;
};

// The sysop's side of the local console.
struct SysopConsole {
  bool HelpBarShown = false;
  bool ChatActive = false;
};

// A run-time error that is being handled (code 0 when none).
struct PendingError {
  int PendingErrorCode = 0;
  int PendingErrorLocation = 0;
};

class Door {
 public:
  explicit Door(const DoorServices& services)
      : console(services.console), line(services.line), clock(services.clock),
        wait(services.wait) {}

  platform::LocalConsole& console;
  CallerLine& line;
  const platform::Clock& clock;
  platform::EventWait& wait;

  dropfiles::DoorSession session;
  DoorTexts texts;
  StartUpValues startUp;
  TrackedCursor cursor;
  InputState input;
  SysopConsole sysop;
  PendingError error;
};

}  // namespace doorkit
