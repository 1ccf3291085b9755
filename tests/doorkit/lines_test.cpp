// Lines: caps, crossings read from the local console, clamping, and the
// message for a bad direction.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/display.h"
#include "doorkit/lines.h"
#include "support/door_fixture.h"

namespace {

using platform::Attribute;

// The escape byte that opens the ANSI sequences checked below.
const std::string E = "\x1b";

// Fixture that writes cells straight into the local screen model, so LINES finds existing
// characters to cross, and that reads columns back.
class Lines : public testsupport::DoorFixture {
 protected:
  // Changes only the local screen, never the caller's line, using attribute 0x07.
  void Put(int row, int column, char ch) {
    console.screen().Put(row, column, platform::Cell{static_cast<std::uint8_t>(ch), 0x07});
  }
  // The characters down one column, from row first to row last inclusive.
  std::string Column(int column, int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) text += static_cast<char>(At(row, column).ch);
    return text;
  }
};

struct CapsCase {
  int endCaps, lineStyle;
  std::string horizontal, vertical;  // four cells each
};

// Each case draws one horizontal and one vertical line, each four cells long, with the same caps
// and style.
class LineCaps : public Lines, public ::testing::WithParamInterface<CapsCase> {};

TEST_P(LineCaps, PiecesByCapsAndStyle) {
  const CapsCase& c = GetParam();
  // The horizontal line on row 2 and the vertical one at column 40 never meet, so each shows only
  // its caps and style, with no crossings.
  doorkit::LINES(door.screen, 2, 5, 4, {.direction = "H", .endCaps = doorkit::EndCaps{c.endCaps},
                                 .lineStyle = doorkit::LineWeight{c.lineStyle},
                                 .foreground = 7, .background = 0});
  doorkit::LINES(door.screen, 5, 40, 4, {.direction = "V", .endCaps = doorkit::EndCaps{c.endCaps},
                                 .lineStyle = doorkit::LineWeight{c.lineStyle},
                                  .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(2, 5, 8), c.horizontal);
  EXPECT_EQ(Column(40, 5, 8), c.vertical);
}

// These rows show that caps 0 puts the middle byte at the ends too, style 3 draws like style 1,
// and caps 3 draws like caps 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCaps,
    ::testing::Values(CapsCase{0, 1, "\xC4\xC4\xC4\xC4", "\xB3\xB3\xB3\xB3"},
                      CapsCase{0, 2, "\xCD\xCD\xCD\xCD", "\xBA\xBA\xBA\xBA"},
                      CapsCase{1, 2, "\xC6\xCD\xCD\xB5", "\xD2\xBA\xBA\xD0"},
                      CapsCase{2, 1, "\xC7\xC4\xC4\xB6", "\xD1\xB3\xB3\xCF"},
                      CapsCase{2, 2, "\xCC\xCD\xCD\xB9", "\xCB\xBA\xBA\xCA"},
                      CapsCase{1, 1, "\xC3\xC4\xC4\xB4", "\xC2\xB3\xB3\xC1"},
                      CapsCase{0, 3, "\xC4\xC4\xC4\xC4", "\xB3\xB3\xB3\xB3"},
                      CapsCase{3, 0, "\xC3\xC4\xC4\xB4", "\xC2\xB3\xB3\xC1"}),
    [](const ::testing::TestParamInfo<CapsCase>& info) {
      // Builds names such as Caps2Style1 from the two parameters.
      return "Caps" + std::to_string(info.param.endCaps) + "Style" +
             std::to_string(info.param.lineStyle);
    });

// With the tracked cursor at 9,33, LINES moves to 5,10, sets the attribute and sends the three
// bytes in one run. It then resets, moves back to 9,33 and resets again, leaving the tracked
// cursor unchanged.
TEST_F(Lines, HorizontalBytesAndReturnToTheTrackedPosition) {
  door.cursor.CursorRow = 9;
  door.cursor.CursorColumn = 33;
  doorkit::LINES(door.screen, 5, 10, 3,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 1});
  EXPECT_EQ(CallerBytes(),
            E + "[5;10f" + E + "[0;37;44m\xC4\xC4\xC4" + E + "[0m" + E + "[9;33f" + E + "[0m");
  EXPECT_EQ(At(5, 10).attr, Attribute(7, 1));
  EXPECT_EQ(door.cursor.CursorRow, 9);
  EXPECT_EQ(door.cursor.CursorColumn, 33);
}

// Lower-case v draws vertically, with one move per row, and foreground 14 goes out as 1;33. The
// final move is to 1,1, the fixture's tracked position.
TEST_F(Lines, LowerCaseVerticalOneCharacterPerRow) {
  doorkit::LINES(door.screen, 3, 4, 3,
                 {.direction = "v", .endCaps = doorkit::EndCaps::kOnSingleFrame,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 14, .background = 0});
  const std::string yellow = E + "[1;33;40m";
  EXPECT_EQ(CallerBytes(), E + "[3;4f" + yellow + "\xD2" + E + "[0m" +  //
                               E + "[4;4f" + yellow + "\xBA" + E + "[0m" +  //
                               E + "[5;4f" + yellow + "\xD0" + E + "[0m" +  //
                               E + "[1;1f" + E + "[0m");
  EXPECT_EQ(Column(4, 3, 5), "\xD2\xBA\xD0");
}

// Lower-case h gives the same cells as H.
TEST_F(Lines, LowerCaseHorizontalWorksLikeUpperCase) {
  doorkit::LINES(door.screen, 4, 1, 3,
                 {.direction = "h", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(4, 1, 3), "\xCD\xCD\xCD");
}

// The line reads the local screen. Where it passes over the two vertical characters placed
// beforehand, it writes a junction byte instead. As the two rows show, that byte depends on both
// the existing character and the line's own style.
TEST_F(Lines, HorizontalCrossings) {
  Put(5, 11, '\xB3');
  Put(5, 12, '\xBA');
  doorkit::LINES(door.screen, 5, 10, 4,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(5, 10, 13), "\xC4\xC5\xD7\xC4");
  Put(7, 11, '\xB3');
  Put(7, 12, '\xBA');
  doorkit::LINES(door.screen, 7, 10, 4,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(7, 10, 13), "\xCD\xD8\xCE\xCD");
}

// The vertical case: the horizontal characters on rows 11 and 12 become junctions, which again
// differ by style.
TEST_F(Lines, VerticalCrossings) {
  Put(11, 20, '\xC4');
  Put(12, 20, '\xCD');
  doorkit::LINES(door.screen, 10, 20, 4,
                 {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 0});
  EXPECT_EQ(Column(20, 10, 13), "\xB3\xC5\xD8\xB3");
  Put(11, 30, '\xC4');
  Put(12, 30, '\xCD');
  doorkit::LINES(door.screen, 10, 30, 4,
                 {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 7, .background = 0});
  EXPECT_EQ(Column(30, 10, 13), "\xBA\xD7\xCE\xBA");
}

// A character equal to the line's own byte, or an unrelated x, is simply overwritten.
TEST_F(Lines, ParallelLinesAndOtherCharactersDoNotCross) {
  Put(5, 11, '\xC4');
  Put(5, 12, 'x');
  doorkit::LINES(door.screen, 5, 10, 3,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(5, 10, 12), "\xC4\xC4\xC4");
}

// The vertical line covers rows 2 to 7 at column 15, and the horizontal one covers columns 10 to
// 19 on row 4. So it crosses at column 15 and gets its caps at columns 10 and 19.
TEST_F(Lines, DoubleLineDrawnAcrossAnExistingVerticalDoubleLine) {
  doorkit::LINES(door.screen, 2, 15, 6,
                 {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 7, .background = 0});
  doorkit::LINES(door.screen, 4, 10, 10,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kOnDoubleFrame,
                  .lineStyle = doorkit::LineWeight::kDouble, .foreground = 7, .background = 0});
  EXPECT_EQ(At(4, 15).ch, 0xCE);
  EXPECT_EQ(At(4, 10).ch, 0xCC);
  EXPECT_EQ(At(4, 19).ch, 0xB9);
}

// At an end cell the cap is written even when a crossable character lies there.
TEST_F(Lines, CapOverridesACrossingAtTheEnd) {
  Put(6, 10, '\xB3');
  doorkit::LINES(door.screen, 6, 10, 3,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kOnDoubleFrame,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 0});
  EXPECT_EQ(RowText(6, 10, 12), "\xC7\xC4\xB6");
}

// Length 1 is raised to 2, so only columns 10 and 11 are drawn.
TEST_F(Lines, ClampsLengthRowAndColumn) {
  doorkit::LINES(door.screen, 5, 10, 1,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7,
                  .background = 0});  // length 1 becomes 2
  EXPECT_EQ(RowText(5, 9, 12), " \xC4\xC4 ");
  // Row 30 is lowered to 22, the lowest row a line reaches.
  doorkit::LINES(door.screen, 30, 5, 3,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7,
                  .background = 0});  // row 30 becomes 22
  EXPECT_EQ(RowText(22, 5, 7), "\xC4\xC4\xC4");
  // From column 75, ten cells would reach column 84. The line stops at 79 after five cells,
  // leaving column 80 blank.
  doorkit::LINES(door.screen, 8, 75, 10,
                 {.direction = "H", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7,
                  .background = 0});  // stops short of column 80
  EXPECT_EQ(RowText(8, 74, 80), " \xC4\xC4\xC4\xC4\xC4 ");
  // From row 20 the vertical line stops at row 22, drawing three of its ten cells.
  doorkit::LINES(door.screen, 20, 50, 10,
                 {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7,
                  .background = 0});  // stops short of row 23
  EXPECT_EQ(Column(50, 19, 23), " \xB3\xB3\xB3 ");
  // Column 90 is lowered to 80. A vertical line may use column 80, although a horizontal one stops
  // before it.
  doorkit::LINES(door.screen, 10, 90, 3,
                 {.direction = "V", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7,
                  .background = 0});  // column 90 becomes 80
  EXPECT_EQ(Column(80, 10, 12), "\xB3\xB3\xB3");
}

// An unknown direction prints the message one row below the tracked cursor, at column 15, after
// two colour sequences, then moves back to 3,7. Row 10 stays blank and the tracked cursor is
// unchanged.
TEST_F(Lines, BadDirectionShowsTheMessageAndDrawsNothing) {
  door.cursor.CursorRow = 3;
  door.cursor.CursorColumn = 7;
  doorkit::LINES(door.screen, 10, 10, 5,
                 {.direction = "X", .endCaps = doorkit::EndCaps::kNone,
                  .lineStyle = doorkit::LineWeight::kSingle, .foreground = 7, .background = 0});
  const std::string message = "Invalid Direction! Must be H or V string variable.";
  EXPECT_EQ(CallerBytes(), "\r\n" + E + "[4;15f" + E + "[1;31;40m" + E + "[5;31;40m" +
                               message + E + "[0m\r\n" + E + "[3;7f" + E + "[0m");
  EXPECT_EQ(RowText(10, 10, 14), "     ");
  EXPECT_EQ(door.cursor.CursorRow, 3);
  EXPECT_EQ(door.cursor.CursorColumn, 7);
}

}  // namespace
