// The game's one shared request for ShowText: fields filled in, the whole
// request handed over; after each output the position, text, blink, line
// feeds and centring return to their defaults while the colours, beep, case
// and markup keep their last values.
#pragma once

#include <string>

#include "doorkit/door.h"

namespace doorkit {

struct ScreenMessage {
  std::string text;
  int foreground = 0;
  int background = 0;
  int blink = 0;
  int beep = 0;
  int row = 0;
  int column = 0;
  int lineFeeds = 0;
  int centred = 0;
  int caseMode = 0;
  int colourCodes = 1;

  // The defaults in force once the game screen is up.
  void SetGameDefaults();
};

// ShowText of the request, then the reset rule.
void Show(Door& door, ScreenMessage& message);
// Show of `text` at (row, column) in the colours last used.
void ShowAt(Door& door, ScreenMessage& message, int row, int column, std::string text);

}  // namespace doorkit
