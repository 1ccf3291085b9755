// DISPLAY: every text the door shows goes through here. One call builds one
// byte string: it goes to the caller through one send and, when the local
// display is on, to the local console through its ANSI interpreter.
#pragma once

#include <string>

#include "doorkit/door.h"

namespace doorkit {

// The two pieces of one ANSI colour sequence for (foreground, background):
// ESC "[0;34;" and "44m". Bright white on black when colours are not allowed.
struct ColourParts {
  std::string foreground;
  std::string background;
  std::string Joined() const { return foreground + background; }
};
ColourParts ColourSequence(const Door& door, int foreground, int background);

// The positioned text output. `text` is changed in place by caseMode.
void ShowText(Door& door, std::string& text, int foreground, int background, int blink,
              int beep, int row, int column, int lineFeeds, int centred, int caseMode,
              int colourCodes);

// `count` line breaks; nothing below 1.
void NewLines(Door& door, int count);
// Clears both screens in a background colour and redraws the status line.
void ClearScreen(Door& door, int background);
// Clears from (row, column) to the end of the line.
void CLREOL(Door& door, int row, int column, int background);

}  // namespace doorkit
