// The game's texts on the door's screen. Each is shown at its place in the
// style the call gives, with colour-code markup and one line break after
// it, as every text of the game screen is; boxes and lines are drawn on
// the door's screen directly. The colours of the last text are kept for
// the one text that takes them: the idle notice.
#pragma once

#include <string>

#include "doorkit/kit_modes.h"
#include "doorkit/screen.h"

namespace game {

// The colours of one text, and whether it blinks. Foregrounds outside the
// palette are shown bright white (doorkit/display.h).
struct TextStyle {
  int foreground = doorkit::kWhite;
  int background = doorkit::kBlue;
  bool blink = false;
};

class GameScreen {
 public:
  explicit GameScreen(const doorkit::Screen& door) : door_(door) {}

  // The door's screen, for boxes, lines and clears.
  const doorkit::Screen& Door() const { return door_; }

  // `text` at (row, column) in `style`.
  void ShowAt(int row, int column, std::string text, TextStyle style);
  // `text` on `row`, centred on the 80 columns, in `style`.
  void ShowCentred(int row, std::string text, TextStyle style);
  // `text` where the cursor stands, in the colours of the last text shown
  // (steady).
  void ShowInLastColours(std::string text);

 private:
  // The text in `style` at (row, column), centred or not; 0 keeps the
  // cursor's row or column.
  void Show(std::string text, TextStyle style, int row, int column, bool centred);

  const doorkit::Screen& door_;
  TextStyle last_;
};

}  // namespace game
