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

// The notice's lines: blinking black on cyan.
constexpr TextStyle kNoticeStyle{
    .foreground = doorkit::kBlack, .background = doorkit::kCyan, .blink = true};

}  // namespace

void LoadDictionary(GameScreen& screen, Dictionary& dictionary) {
  if (!dictionary.Empty()) return;
  platform::TextFileReader file(kDictionaryFile);
  DrawNoticeBox(screen.Door(), doorkit::kCyan);
  screen.ShowAt(8, 32, "Reading Q-Lexor", kNoticeStyle);
  screen.ShowAt(9, 32, "Dictionary File", kNoticeStyle);
  dictionary.AppendItems(file);
  DrawNoticeBox(screen.Door(), doorkit::kRed);  // the red of the game screen again
}

}  // namespace game
