// One picture drawn with the door's output calls must look the same on the
// local console and on a real terminal emulator fed with the caller's bytes:
// every cell of the shared window, character and colours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/lines.h"
#include "support/door_fixture.h"
#include "support/vterm_screen.h"

namespace {

class Picture : public testsupport::DoorFixture {
 protected:
  void Text(std::string text, int foreground, int background, bool blink, int row, int column,
            bool centred = false) {
    doorkit::ShowText(door.screen, {.text = text, .foreground = foreground,
                                    .background = background, .blink = blink, .row = row,
                                    .column = column, .centred = centred, .colourCodes = true});
  }

  void Draw() {
    doorkit::ClearScreen(door.screen, 1);

    doorkit::BoxStyle scores;
    scores.style = doorkit::BoxFrame::kDouble;
    scores.frameForeground = 14;
    scores.frameBackground = 1;
    scores.fillForeground = 7;
    scores.fillBackground = 4;
    scores.shadowColour = 0;
    scores.title = "Scores";
    scores.titleForeground = 0;
    scores.titleBackground = 7;
    doorkit::BOXIT(door.screen, 3, 5, 10, 40, scores);

    doorkit::BoxStyle edge;
    edge.style = doorkit::BoxFrame::kSingle;
    edge.frameForeground = 15;
    edge.frameBackground = 5;
    edge.shadowColour = 0;
    edge.title = "Edge";
    edge.titleForeground = 1;
    edge.titleBackground = 7;
    doorkit::BOXIT(door.screen, 12, 50, 18, 79, edge);

    doorkit::BoxStyle blank;
    blank.style = doorkit::BoxFrame::kBlank;
    blank.frameForeground = 0;
    blank.frameBackground = 3;
    blank.fillForeground = 0;
    blank.fillBackground = 3;
    doorkit::BOXIT(door.screen, 5, 60, 8, 72, blank);

    Text("Bright", 11, 4, false, 6, 8);
    doorkit::LINES(door.screen, 2, 30, 20,
                   {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                    .lineStyle = doorkit::LineWeight::kDouble, .foreground = 10, .background = 1});
    doorkit::LINES(door.screen, 15, 2, 45,
                   {.direction = "H", .endCaps = doorkit::EndCaps::kOnDoubleFrame,
                    .lineStyle = doorkit::LineWeight::kSingle, .foreground = 12, .background = 1});
    doorkit::LINES(door.screen, 4, 8, 30,
                   {.direction = "H", .endCaps = doorkit::EndCaps::kOnSingleFrame,
                    .lineStyle = doorkit::LineWeight::kDouble, .foreground = 11, .background = 4});

    Text("ALERT", 12, 0, true, 1, 70);
    Text("calm", 2, 0, true, 1, 60);
    Text(" Press (%}ENTER}) to Continue ", 3, 1, false, 20, 0, true);
    Text("*@dark@ and %~blue~ and *%`both` and |plain|", 7, 1, false, 21, 2);
    Text("Thank you for using ^Q-Lexor ^", 14, 0, false, 22, 0, true);
    Text("ABCDEF", 13, 6, false, 23, 75);
    doorkit::CLREOL(door.screen, 11, 60, 2);
  }
};

TEST_F(Picture, LocalConsoleAndCallersTerminalShowTheSameCells) {
  Draw();
  testsupport::VtermScreen caller(25, 80, testsupport::VtermScreen::Input::kBytes);
  caller.Feed(CallerBytes());

  std::ostringstream differences;
  int count = 0;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const platform::Cell cell = At(row, column);
      const bool same = caller.HasCp437(row, column, cell.ch) &&
                        caller.CellForeground(row, column) == platform::Foreground(cell.attr) &&
                        caller.CellBackground(row, column) == platform::Background(cell.attr) &&
                        caller.Blink(row, column) == platform::Blinking(cell.attr);
      if (!same && ++count <= 20) {
        differences << "(" << row << "," << column << ") local ch " << int(cell.ch) << " attr "
                    << int(cell.attr) << ", caller U+" << std::hex
                    << static_cast<unsigned>(caller.CellText(row, column)) << std::dec
                    << " attr " << int(caller.CellAttribute(row, column)) << "\n";
      }
    }
  }
  EXPECT_EQ(count, 0) << differences.str() << caller.Text();

  // The picture holds what it was drawn to hold.
  EXPECT_EQ(At(3, 30).ch, 0xCE);   // the double vertical across the double top edge
  EXPECT_EQ(At(10, 30).ch, 0xCE);  // and across the bottom edge
  EXPECT_EQ(At(15, 30).ch, 0xD7);  // the single horizontal across the double vertical
  EXPECT_EQ(At(4, 30).ch, 0xCE);   // the double horizontal across the double vertical
  EXPECT_TRUE(platform::Blinking(At(1, 70).attr));
  EXPECT_EQ(At(6, 8).attr, platform::Attribute(11, 4));
  // Shadows over the bright white of the cleared screen: white on black.
  EXPECT_EQ(At(11, 41).attr, platform::Attribute(7, 0));
  EXPECT_EQ(At(13, 80).attr, platform::Attribute(7, 0));  // at the screen edge
  EXPECT_EQ(At(1, 60).attr, platform::Attribute(2, 0, true));  // normal green, blinking
  EXPECT_EQ(platform::Background(At(11, 80).attr), 2);   // cleared to the line end
  EXPECT_EQ(At(23, 80).ch, 'F');
}

}  // namespace
