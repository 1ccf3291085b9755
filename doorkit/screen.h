// The screen role: what the door's output reaches. Every text goes to the
// local console (through its ANSI interpreter) and, through the door's
// sending, to the caller; the tracked cursor stands for both screens; the
// session's terminal flags decide the form; and after a clear the sysop's
// status bar is drawn again by whoever keeps it.
#pragma once

#include "doorkit/door_records.h"
#include "doorkit/sending.h"
#include "platform/local_console.h"

namespace dropfiles {
struct DoorSession;
}

namespace doorkit {

// Rows 24 and 25 of the local console, the sysop's: drawn again after the
// window is cleared.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void Redraw() = 0;
};

// The session's flags that decide the form of the output, as the session
// record holds them at one output.
struct TerminalFlags {
  bool AnsiTerminal = false;   // positioning and colour sequences are sent
  bool ColourAllowed = false;  // colours are sent
  bool LocalMode = false;      // no caller: nothing is sent
  bool ScreenDisplay = false;  // the local console shows the session
};

struct Screen {
  platform::LocalConsole& console;
  const CallerOutput& caller;
  TrackedCursor& cursor;
  const DoorTexts& texts;
  const dropfiles::DoorSession& session;  // read for its terminal flags alone
  StatusBar& statusBar;

  // The terminal flags as they stand now.
  TerminalFlags Flags() const;
};

}  // namespace doorkit
