#include "game/dictionary.h"

#include "doorkit/boxit.h"
#include "doorkit/display.h"

namespace game {

void Dictionary::AppendItems(platform::TextLines& items) {
  do {
    text_ += '/';
    text_ += items.ReadItem();
  } while (!items.AtEnd());
}

bool Dictionary::Accepts(std::string_view word) const {
  return text_.find(word) != std::string::npos;
}

namespace {

// The notice area, from row 7, column 29 to row 10, column 49.
void DrawNoticeBox(const doorkit::Screen& screen, int frameBackground) {
  doorkit::BOXIT(screen, 7, 29, 10, 49,
                 {.style = 0, .frameForeground = 0, .frameBackground = frameBackground,
                  .fillForeground = 0, .fillBackground = frameBackground});
}

// One blinking line of the notice, black on cyan.
void ShowNoticeLine(const doorkit::Screen& screen, doorkit::ScreenMessage& message, int row,
                    const char* text) {
  message.foreground = 0;
  message.background = 3;
  message.blink = 1;
  doorkit::ShowAt(screen, message, row, 32, text);
}

}  // namespace

void LoadDictionary(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                    Dictionary& dictionary) {
  if (!dictionary.Empty()) return;
  platform::TextFileReader file(kDictionaryFile);
  DrawNoticeBox(screen, 3);
  ShowNoticeLine(screen, message, 8, "Reading Q-Lexor");
  ShowNoticeLine(screen, message, 9, "Dictionary File");
  dictionary.AppendItems(file);
  DrawNoticeBox(screen, 4);  // the red of the game screen again
}

}  // namespace game
