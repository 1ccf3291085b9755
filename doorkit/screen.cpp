/*
 * Copies the session record's four output flags into a TerminalFlags of plain bools, so later
 * changes to the session do not alter it.
 */
#include "doorkit/screen.h"

#include "dropfiles/door_session.h"

namespace doorkit {

TerminalFlags Screen::Flags() const {
  return {.AnsiTerminal = session.AnsiTerminal, .ColourAllowed = session.ColourAllowed,
          .LocalMode = session.LocalMode, .ScreenDisplay = session.ScreenDisplay};
}

}  // namespace doorkit
