// The door: the program-wide objects of a running door session, passed to
// every door-kit operation. The session record, the tracked cursor and the
// input state live here; the services are held by reference so that tests
// hand in a headless console, a scripted keyboard, a line in memory, a
// ManualClock and a wait that moves it.
#pragma once

#include <cstdint>
#include <string>

#include "doorkit/caller_line.h"
#include "dropfiles/door_session.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/local_console.h"

namespace doorkit {

// The caller's window: rows 1 to 23 of the 80 x 25 screen, on both screens.
// Rows 24 and 25 of the local console hold the sysop's status line.
inline constexpr int kLastWindowRow = 23;

struct DoorServices {
  platform::LocalConsole& console;
  CallerLine& line;
  const platform::Clock& clock;
  platform::EventWait& wait;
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

  // The door's constant texts.
  std::string LineEnd = "\r\n";
  std::string EscText = "\x1b";
  std::string BlankText = " ";
  std::string BackspaceText = "\b";
  std::string VersionText;  // the program's, shown after DoorTitle

  // Start-up values.
  std::string CommandLine;  // as the run-time gives it (upper case)
  std::string CommandTail;  // the configuration path
  int IrqNumber = 0;
  bool UseFossil = false;
  bool SessionStarted = false;

  // The tracked cursor, standing for both screens (rows 1-23, columns 1-80).
  int CursorRow = 1;
  int CursorColumn = 1;

  // Input state.
  std::string InputText;
  std::int32_t LastKeySeconds = 0;
  bool SkipInputNewline = false;
  std::uint16_t KeyCode = 0;
  int NowMinute = 0;
  int MinutesInDoor = 0;

  // Local console state.
  bool HelpBarShown = false;
  bool ChatActive = false;

  // A run-time error that is being handled (error code 0 when none).
  int PendingErrorCode = 0;
  int PendingErrorLocation = 0;

  // True when the command line holds "LOCAL".
  bool LocalCommandLine() const { return CommandLine.find("LOCAL") != std::string::npos; }
};

}  // namespace doorkit
