#include "game/dictionary.h"

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/kit_modes.h"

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
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kBlack,
                  .frameBackground = frameBackground, .fillForeground = doorkit::kBlack,
                  .fillBackground = frameBackground});
}

// One blinking line of the notice, black on cyan.
void ShowNoticeLine(const doorkit::Screen& screen, doorkit::ScreenMessage& message, int row,
                    const char* text) {
  message.foreground = doorkit::kBlack;
  message.background = doorkit::kCyan;
  message.blink = 1;
  doorkit::ShowAt(screen, message, row, 32, text);
}

}  // namespace

void LoadDictionary(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                    Dictionary& dictionary) {
  if (!dictionary.Empty()) return;
  platform::TextFileReader file(kDictionaryFile);
  DrawNoticeBox(screen, doorkit::kCyan);
  ShowNoticeLine(screen, message, 8, "Reading Q-Lexor");
  ShowNoticeLine(screen, message, 9, "Dictionary File");
  dictionary.AppendItems(file);
  DrawNoticeBox(screen, doorkit::kRed);  // the red of the game screen again
}

}  // namespace game
