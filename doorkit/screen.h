// The screen role: what the door's output reaches. Every text goes to the
// local console (through its ANSI interpreter) and, through the door's
// sending, to the caller; the tracked cursor stands for both screens; the
// session's terminal flags decide the form; and after a clear the sysop's
// status bar is drawn again by whoever keeps it.
#pragma once

#include "doorkit/door_records.h"
#include "doorkit/sending.h"
#include "platform/local_console.h"

namespace doorkit {

// Rows 24 and 25 of the local console, the sysop's: drawn again after the
// window is cleared.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  virtual void Redraw() = 0;
};

// The session's flags that decide the form of the output (fields of the
// session record, read as they stand at each output).
struct TerminalFlags {
  const bool& AnsiTerminal;   // positioning and colour sequences are sent
  const bool& ColourAllowed;  // colours are sent
  const bool& LocalMode;      // no caller: nothing is sent
  const bool& ScreenDisplay;  // the local console shows the session
};

struct Screen {
  platform::LocalConsole& console;
  const CallerOutput& caller;
  TrackedCursor& cursor;
  const DoorTexts& texts;
  TerminalFlags flags;
  StatusBar& statusBar;
};

}  // namespace doorkit
