#include "doorkit/screen_message.h"

#include <utility>

#include "doorkit/display.h"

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

void Show(Door& door, ScreenMessage& message) {
  ShowText(door, message);
  // The position, text and one-off effects are used once; colours, bell,
  // case and markup carry over to the next text.
  message.text.clear();
  message.blink = 0;
  message.row = 0;
  message.column = 0;
  message.lineFeeds = 1;
  message.centred = 0;
}

void ShowAt(Door& door, ScreenMessage& message, int row, int column, std::string text) {
  message.text = std::move(text);
  message.row = row;
  message.column = column;
  Show(door, message);
}

}  // namespace doorkit
