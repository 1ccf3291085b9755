/*
 * Puts a ScreenMessage back to the game's own look: white on blue, one line break, colour codes
 * on.
 */
#include "doorkit/screen_message.h"

namespace doorkit {

void ScreenMessage::SetGameDefaults() {
  text.clear();
  foreground = kWhite;
  background = kBlue;
  blink = 0;
  beep = 0;
  row = 0;
  column = 0;
  lineFeeds = 1;
  centred = 0;
  caseMode = CaseMode::kAsGiven;
  colourCodes = 1;
}

}  // namespace doorkit
