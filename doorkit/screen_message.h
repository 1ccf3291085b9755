// The arguments of one ShowText call (doorkit/display.h) as a record,
// filled by name for each call; anything not named keeps its default:
//   ShowText(screen, {.text = "File not found!", .foreground = kLightRed, .beep = true});
#pragma once

#include <string>

#include "doorkit/kit_modes.h"

namespace doorkit {

struct ScreenMessage {
  std::string text;               // changed in place by caseMode
  int foreground = kBrightWhite;  // colour numbers of the PC palette (PcColour)
  int background = 0;
  bool blink = false;             // the whole text blinks
  bool beep = false;              // the bell goes to the caller after the text
  int row = 0;                    // non-zero: the tracked cursor moves there first
  int column = 0;
  int lineFeeds = 0;              // non-zero: one line break after the text
  bool centred = false;           // the column that centres the text
  CaseMode caseMode = CaseMode::kAsGiven;
  bool colourCodes = false;       // colour-code markup is interpreted
};

}  // namespace doorkit
