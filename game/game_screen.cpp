/*
 * Every text goes through Show, which hands it to doorkit::ShowText with colour-code markup and
 * one line feed. Show then records the text's colours in last_, which ShowInLastColours reuses.
 */
#include "game/game_screen.h"

#include <utility>

#include "doorkit/display.h"

namespace game {

void GameScreen::Show(std::string text, TextStyle style, int row, int column, bool centred) {
  doorkit::ShowText(door_, {.text = std::move(text), .foreground = style.foreground,
                            .background = style.background, .blink = style.blink, .row = row,
                            .column = column, .lineFeeds = 1, .centred = centred,
                            .colourCodes = true});
  // Blink is not recorded, so a text shown in the last colours never blinks.
  last_ = {.foreground = style.foreground, .background = style.background};
}

void GameScreen::ShowAt(int row, int column, std::string text, TextStyle style) {
  Show(std::move(text), style, row, column, false);
}

void GameScreen::ShowCentred(int row, std::string text, TextStyle style) {
  Show(std::move(text), style, row, 0, true);
}

// A row and column of 0 leave the cursor where it stands.
void GameScreen::ShowInLastColours(std::string text) { Show(std::move(text), last_, 0, 0, false); }

}  // namespace game
