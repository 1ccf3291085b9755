// The arguments of one ShowText call (doorkit/display.h) as a record,
// filled by name:
//   ShowText(screen, {.text = "File not found!", .foreground = kLightRed, .beep = 1});
// The game keeps one such request for all its output (`ScreenMessage`): after
// each Show the position, text, blink, line feeds and centring return to
// their defaults while the colours, beep, case and markup keep their values.
#pragma once

#include <string>

#include "doorkit/kit_modes.h"

namespace doorkit {

struct ScreenMessage {
  std::string text;      // changed in place by caseMode
  int foreground = kBrightWhite;  // colour numbers of the PC palette (PcColour)
  int background = 0;
  int blink = 0;         // non-zero: the whole text blinks
  int beep = 0;          // non-zero: the bell goes to the caller after the text
  int row = 0;           // non-zero: the tracked cursor moves there first
  int column = 0;
  int lineFeeds = 0;     // non-zero: one line break after the text
  int centred = 0;       // 1: the column that centres the text
  CaseMode caseMode = CaseMode::kAsGiven;
  int colourCodes = 0;   // 1: colour-code markup is interpreted

  // The defaults in force once the game screen is up.
  void SetGameDefaults();
};

}  // namespace doorkit
