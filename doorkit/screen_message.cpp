#include "doorkit/screen_message.h"

namespace doorkit {

void ScreenMessage::SetGameDefaults() {
  text.clear();
  foreground = 7;
  background = 1;
  blink = 0;
  beep = 0;
  row = 0;
  column = 0;
  lineFeeds = 1;
  centred = 0;
  caseMode = 0;
  colourCodes = 1;
}

}  // namespace doorkit
