// Boxes: the frame pieces, titles, fill and the shadow read back from the
// local console, on the console's cells and in the caller's bytes.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "support/door_fixture.h"

namespace {

using platform::Attribute;

const std::string E = "\x1b";

class Boxes : public testsupport::DoorFixture {
 protected:
  void Write(const std::string& text, int foreground, int background, int row, int column) {
    std::string t = text;
    doorkit::ShowText(door.screen, {.text = t, .foreground = foreground, .background = background,
                             .row = row, .column = column});
  }
  // The character codes of a row from `first` to `last`.
  std::string Codes(int row, int first, int last) { return RowText(row, first, last); }
};

TEST_F(Boxes, InnerWidthZeroDrawsCornersOnly) {
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.title = "T";
  doorkit::BOXIT(door.screen, 2, 10, 4, 11, box);
  EXPECT_EQ(Codes(2, 10, 11), "\xDA\xBF");
  EXPECT_EQ(Codes(3, 10, 11), "\xB3\xB3");
  EXPECT_EQ(Codes(4, 10, 11), "\xC0\xD9");
  EXPECT_EQ(At(2, 10).attr, Attribute(7, 0));
  const std::string frame = E + "[0;37;40m";
  EXPECT_EQ(CallerBytes(), E + "[2;10f" + frame + "\xDA\xBF" + E + "[0m" +  //
                               E + "[3;10f" + frame + "\xB3" + E + "[0m" +  //
                               E + "[3;11f" + frame + "\xB3" + E + "[0m" +  //
                               E + "[4;10f" + frame + "\xC0\xD9" + E + "[0m");
}

TEST_F(Boxes, TitleOnAnOddSpareWidthGetsTheExtraPieceOnTheRight) {
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.title = "AB";
  box.titleForeground = 1;
  box.titleBackground = 7;
  doorkit::BOXIT(door.screen, 2, 1, 4, 11, box);
  // Inner width 9, " AB " takes 4: one piece left of it, two right of it.
  EXPECT_EQ(Codes(2, 1, 11), "\xDA\xC4\xB4 AB \xC3\xC4\xC4\xBF");
  EXPECT_EQ(At(2, 4).attr, Attribute(1, 7));
  EXPECT_EQ(At(2, 7).attr, Attribute(1, 7));
  EXPECT_EQ(At(2, 8).attr, Attribute(7, 0));
  const std::string frame = E + "[0;37;40m";
  EXPECT_EQ(CallerBytes(),
            E + "[2;1f" + frame + "\xDA\xC4\xB4" + E + "[0m" +                 //
                E + "[2;4f" + E + "[0;34;47m AB " + E + "[0m" +                //
                E + "[2;8f" + frame + "\xC3\xC4\xC4\xBF" + E + "[0m" +         //
                E + "[3;1f" + frame + "\xB3" + E + "[0m" +                     //
                E + "[3;11f" + frame + "\xB3" + E + "[0m" +                    //
                E + "[4;1f" + frame + "\xC0" + std::string(9, '\xC4') + "\xD9" + E + "[0m");
}

TEST_F(Boxes, TitleNeedsFourMoreThanItsLength) {
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kDouble;
  box.title = "ABCD";  // inner width 8: fits exactly
  doorkit::BOXIT(door.screen, 1, 1, 3, 10, box);
  EXPECT_EQ(Codes(1, 1, 10), "\xC9\xB5 ABCD \xC6\xBB");
  box.title = "ABCDE";  // one too long: dropped
  doorkit::BOXIT(door.screen, 5, 1, 7, 10, box);
  EXPECT_EQ(Codes(5, 1, 10), "\xC9" + std::string(8, '\xCD') + "\xBB");
}

TEST_F(Boxes, StylesThreeFourAndBlank) {
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kDoubleSides;
  doorkit::BOXIT(door.screen, 1, 1, 3, 4, box);
  EXPECT_EQ(Codes(1, 1, 4), "\xD6\xC4\xC4\xB7");
  EXPECT_EQ(Codes(2, 1, 4), "\xBA  \xBA");
  EXPECT_EQ(Codes(3, 1, 4), "\xD3\xC4\xC4\xBD");
  box.style = doorkit::BoxFrame::kDoubleEdges;
  box.title = "Z";
  doorkit::BOXIT(door.screen, 5, 1, 7, 7, box);  // inner width 5: " Z " leaves 2
  EXPECT_EQ(Codes(5, 1, 7), "\xD5\xB5 Z \xC6\xB8");
  EXPECT_EQ(Codes(6, 1, 7), "\xB3     \xB3");
  EXPECT_EQ(Codes(7, 1, 7), "\xD4\xCD\xCD\xCD\xCD\xCD\xBE");
  Write("xxxxxx", 7, 0, 10, 1);
  box.style = doorkit::BoxFrame::kBlank;
  box.title.clear();
  box.frameForeground = 0;
  box.frameBackground = 3;
  doorkit::BOXIT(door.screen, 10, 1, 10, 6, box);
  EXPECT_EQ(Codes(10, 1, 6), "      ");
  EXPECT_EQ(At(10, 1).attr, Attribute(0, 3));
}

TEST_F(Boxes, FillColoursTheInsideAndStayAsTheLocalColour) {
  Write("old", 7, 0, 11, 3);
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.frameForeground = 4;
  box.frameBackground = 2;
  box.fillForeground = 4;
  box.fillBackground = 2;
  box.fillCharacter = '.';
  doorkit::BOXIT(door.screen, 10, 1, 12, 6, box);
  EXPECT_EQ(Codes(11, 1, 6), "\xB3....\xB3");
  EXPECT_EQ(At(11, 3).attr, Attribute(4, 2));
  EXPECT_EQ(console.screen().TextAttribute(), Attribute(4, 2));
}

TEST_F(Boxes, UnfilledBoxLeavesTheInsideAlone) {
  Write("old", 14, 0, 11, 3);
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  doorkit::BOXIT(door.screen, 10, 1, 12, 6, box);
  EXPECT_EQ(Codes(11, 1, 6), "\xB3 old\xB3");
  EXPECT_EQ(At(11, 3).attr, Attribute(14, 0));
  EXPECT_EQ(console.screen().TextAttribute(), 0x0F);
}

TEST_F(Boxes, ShadowDarkensWhatItCovers) {
  // Row 3 right of the box holds bright text, row 5 below it ends in blue.
  Write("QR", 14, 0, 3, 11);
  Write("abcdefg", 7, 0, 5, 3);
  Write("Z", 9, 0, 5, 11);
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.shadowColour = 0;
  doorkit::BOXIT(door.screen, 2, 1, 4, 10, box);
  // Row 3: "QR" in yellow becomes brown.
  EXPECT_EQ(Codes(3, 11, 12), "QR");
  EXPECT_EQ(At(3, 11).attr, Attribute(6, 0));
  // Row 4 (the bottom edge): blanks in white read back, shown dark grey; the
  // top edge casts no shadow.
  EXPECT_EQ(At(4, 11).attr, Attribute(8, 0));
  EXPECT_EQ(At(4, 12).attr, Attribute(8, 0));
  EXPECT_EQ(At(2, 11).attr, Attribute(7, 0));
  // Row 5, columns 3 to 12: the colour comes from the last cell read (column
  // 12, a blank in white), so the whole run is dark grey.
  EXPECT_EQ(Codes(5, 3, 12), "abcdefg Z ");
  EXPECT_EQ(At(5, 3).attr, Attribute(8, 0));
  EXPECT_EQ(At(5, 11).attr, Attribute(8, 0));
  EXPECT_EQ(At(5, 13).attr, Attribute(7, 0));
}

TEST_F(Boxes, ShadowColourComesFromTheLastCellOfTheRun) {
  Write("Z", 9, 0, 5, 12);  // the last cell of the row under the box
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.shadowColour = 2;
  doorkit::BOXIT(door.screen, 2, 1, 4, 10, box);
  EXPECT_EQ(At(5, 3).attr, Attribute(1, 2));
  EXPECT_EQ(At(5, 12).attr, Attribute(1, 2));
  EXPECT_EQ(At(5, 12).ch, 'Z');
}

TEST_F(Boxes, ShadowAtColumn79IsOneCellWide) {
  Write("Q", 14, 0, 6, 80);
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.shadowColour = 0;
  doorkit::BOXIT(door.screen, 5, 70, 7, 79, box);
  const std::string bytes = CallerBytes();
  EXPECT_NE(bytes.find(E + "[6;80f" + E + "[0;33;40mQ" + E + "[0m"), std::string::npos);
  EXPECT_NE(bytes.find(E + "[7;80f" + E + "[1;30;40m " + E + "[0m"), std::string::npos);
  EXPECT_NE(bytes.find(E + "[8;72f" + E + "[1;30;40m" + std::string(9, ' ') + E + "[0m"),
            std::string::npos);
  EXPECT_EQ(At(6, 80).attr, Attribute(6, 0));
  EXPECT_EQ(At(8, 72).attr, Attribute(8, 0));
  EXPECT_EQ(At(8, 80).attr, Attribute(8, 0));
  EXPECT_EQ(bytes.find(E + "[5;80f"), std::string::npos);
  // Nothing wrapped onto the next rows.
  EXPECT_EQ(At(7, 1).attr, Attribute(7, 0));
  EXPECT_EQ(At(9, 1).attr, Attribute(7, 0));
}

TEST_F(Boxes, ShadowBelowTheWindowIsNotDrawnOverTheBox) {
  doorkit::BoxStyle box;
  box.style = doorkit::BoxFrame::kSingle;
  box.shadowColour = 0;
  doorkit::BOXIT(door.screen, 21, 1, 23, 10, box);
  EXPECT_EQ(Codes(23, 1, 10), "\xC0" + std::string(8, '\xC4') + "\xD9");
  EXPECT_EQ(At(23, 3).attr, Attribute(7, 0));
  EXPECT_EQ(At(23, 11).attr, Attribute(8, 0));
}

}  // namespace
