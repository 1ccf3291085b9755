/*
 * Checks ScreenModel, which turns ANSI text written through Write into cells of a glyph byte and a
 * PC attribute on an 80 by 25 screen, with a cursor and a writing area that scrolls. The table
 * test writes each case's `before` text with the whole screen as the area, narrows the area with
 * SetWindow, sends the writes, and then reads chosen cells and the cursor. The other tests cover
 * bells, direct cell access with Save and Restore, LineEnd and ClearWindow, PutText matching Write
 * for plain glyphs, the IsPlainText rule, the Generation counter, and setting the door's writing
 * aside and resuming it.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One cell to check: row and column counted from 1, with the glyph byte and attribute expected
// there.
struct Expect {
  int row, column;
  std::uint8_t ch, attr;
};

// The `before` text goes in before the area is narrowed, so it can place text on rows 24 and 25
// that the later writes must leave alone.
struct Case {
  const char* name;
  std::string before;  // written first, with the whole screen as the area
  int top, bottom;     // writing area for the writes
  std::vector<std::string> writes;
  std::vector<Expect> cells;
  int cursorRow, cursorColumn;
};

// Attributes used below, worked out from the PC layout (foreground bits 0-3,
// background 4-6, blink 7) and the PC colour numbers.
constexpr std::uint8_t kGrey = 0x07;           // white on black
// Intensity 1 sets bit 3 (0x08), foreground white is 7 and background black is 0, so the result is
// 0x0F.
constexpr std::uint8_t kBrightWhite = 0x0F;    // ESC[1;37;40m
// Blue is PC colour 1 both as foreground and as background, giving 0x10 | 0x01.
constexpr std::uint8_t kBlueOnBlue = 0x11;     // ESC[0;34;44m
constexpr std::uint8_t kYellow = 0x0E;         // ESC[1;33;40m
// Blink 5 sets bit 7 and keeps the intensity set just before it, so 0x0E | 0x80 gives 0x8E.
constexpr std::uint8_t kBlinkYellow = 0x8E;    // then ESC[5;33;40m
// 0x11 from the blue pair, with bit 7 set for blink.
constexpr std::uint8_t kBlinkBlue = 0x91;      // ESC[5;34;44m after a reset
// ANSI cyan 46 is PC colour 3 as background, with black foreground 0.
constexpr std::uint8_t kBlackOnCyan = 0x30;    // ESC[0;30;46m
// White foreground 7 on a blue background 1.
constexpr std::uint8_t kWhiteOnBlue = 0x17;    // ESC[0;37;44m
// ANSI red 31 is PC colour 4, and intensity adds 8, giving 0x0C.
constexpr std::uint8_t kLightRed = 0x0C;       // ESC[1;31m
// Green is 2; the earlier ESC[1m intensity survives the colour change, giving 0x0A.
constexpr std::uint8_t kLightGreen = 0x0A;     // ESC[1m then ESC[32m
// Red on blue would be 0x14; reverse swaps the two nibbles, giving 0x41.
constexpr std::uint8_t kBlueOnRed = 0x41;      // ESC[0;31;44m reversed

TEST(ScreenModel, AnsiTextToCells) {
  // Worked example for "relative moves": from 10,10, up 3 gives row 7, right 2 gives column 12,
  // left 1 gives column 11, and down 1 gives row 8, so Z lands at 8,11 and the cursor ends at
  // 8,12. A glyph in column 80 leaves the cursor there, which is why the clamped and tab cases end
  // at column 80.
  const Case cases[] = {
      {"plain text from home", "", 1, 25, {"Hello"},
       {{1, 1, 'H', kGrey}, {1, 5, 'o', kGrey}}, 1, 6},
      {"position with H", "", 1, 25, {"\x1b[5;10HX"}, {{5, 10, 'X', kGrey}}, 5, 11},
      {"position with f", "", 1, 25, {"\x1b[12;3fX"}, {{12, 3, 'X', kGrey}}, 12, 4},
      {"position defaults to home", "", 1, 25, {"\x1b[7;7H\x1b[HX"}, {{1, 1, 'X', kGrey}}, 1, 2},
      {"position clamped to the screen", "", 1, 25, {"\x1b[99;99HZ"}, {{25, 80, 'Z', kGrey}}, 25, 80},
      {"zero parameters mean 1", "", 1, 25, {"\x1b[0;0HQ"}, {{1, 1, 'Q', kGrey}}, 1, 2},
      {"huge row capped and clamped", "", 1, 25, {"\x1b[99999999999999999999;5HZ"},
       {{25, 5, 'Z', kGrey}}, 25, 6},
      {"relative moves", "", 1, 25, {"\x1b[10;10H\x1b[3A\x1b[2C\x1b[D\x1b[BZ"},
       {{8, 11, 'Z', kGrey}}, 8, 12},
      {"moves stop at the edges", "", 1, 25, {"\x1b[2;2H\x1b[9A\x1b[99D*"}, {{1, 1, '*', kGrey}}, 1, 2},
      {"down stops at the area's last row", "", 1, 23, {"\x1b[20;1H\x1b[9B*"},
       {{23, 1, '*', kGrey}, {24, 1, ' ', kGrey}}, 23, 2},
      {"save and restore the cursor", "", 1, 25, {"\x1b[3;4H\x1b[s\x1b[20;1HAB\x1b[uC"},
       {{3, 4, 'C', kGrey}, {20, 1, 'A', kGrey}}, 3, 5},
      {"colour pair", "", 1, 25, {"\x1b[0;34;44mA"}, {{1, 1, 'A', kBlueOnBlue}}, 1, 2},
      {"bright colour", "", 1, 25, {"\x1b[1;33;40mY"}, {{1, 1, 'Y', kYellow}}, 1, 2},
      {"blink rule for a bright colour", "", 1, 25, {"\x1b[1;33;40m\x1b[5;33;40mY"},
       {{1, 1, 'Y', kBlinkYellow}}, 1, 2},
      {"blink rule for a normal colour", "", 1, 25, {"\x1b[5;34;44mB"}, {{1, 1, 'B', kBlinkBlue}}, 1, 2},
      {"reset after a colour", "", 1, 25, {"\x1b[1;37;40mA\x1b[0mB\x1b[1;31m\x1b[mC"},
       {{1, 1, 'A', kBrightWhite}, {1, 2, 'B', kGrey}, {1, 3, 'C', kGrey}}, 1, 4},
      {"foreground keeps the intensity", "", 1, 25, {"\x1b[1m\x1b[32mG"}, {{1, 1, 'G', kLightGreen}}, 1, 2},
      {"reverse swaps the colours", "", 1, 25, {"\x1b[0;31;44m\x1b[7mR"}, {{1, 1, 'R', kBlueOnRed}}, 1, 2},
      {"sequence split across writes", "", 1, 25, {"\x1b", "[10;2", "0H\x1b[1;3", "1mQ"},
       {{10, 20, 'Q', kLightRed}}, 10, 21},
      {"clear to end of line in the current colour", "", 1, 25,
       {"\x1b[3;1HABCDEF\x1b[3;3H\x1b[0;30;46m\x1b[K"},
       {{3, 1, 'A', kGrey}, {3, 2, 'B', kGrey}, {3, 3, ' ', kBlackOnCyan}, {3, 6, ' ', kBlackOnCyan},
        {3, 80, ' ', kBlackOnCyan}, {4, 1, ' ', kGrey}}, 3, 3},
      {"clear screen clears the area only", "\x1b[1;1HTOP\x1b[24;1HSTATUS", 1, 23,
       {"\x1b[5;5H\x1b[0;37;44m\x1b[2J"},
       {{1, 1, ' ', kWhiteOnBlue}, {23, 80, ' ', kWhiteOnBlue}, {24, 1, 'S', kGrey}}, 1, 1},
      {"clear screen with the whole screen as area", "\x1b[25;1HX", 1, 25, {"\x1b[2J"},
       {{25, 1, ' ', kGrey}}, 1, 1},
      {"scroll within rows 1 to 23", "\x1b[1;1HTOP\x1b[2;1HSECOND\x1b[24;1HS24\x1b[25;1HS25", 1, 23,
       {"\x1b[23;1HLAST\r\nNEW"},
       {{1, 1, 'S', kGrey}, {2, 1, ' ', kGrey}, {22, 1, 'L', kGrey}, {23, 1, 'N', kGrey},
        {23, 4, ' ', kGrey}, {24, 1, 'S', kGrey}, {24, 3, '4', kGrey}, {25, 3, '5', kGrey}}, 23, 4},
      {"column 80 of the last row does not scroll", "\x1b[1;1HTOP", 1, 23, {"\x1b[23;79HAB"},
       {{23, 79, 'A', kGrey}, {23, 80, 'B', kGrey}, {1, 1, 'T', kGrey}}, 23, 80},
      {"the next glyph wraps and scrolls", "\x1b[1;1HTOP", 1, 23, {"\x1b[23;79HAB", "C"},
       {{22, 79, 'A', kGrey}, {22, 80, 'B', kGrey}, {23, 1, 'C', kGrey}, {1, 1, ' ', kGrey}}, 23, 2},
      {"wrap inside the area", "", 1, 25, {"\x1b[5;80HXY"}, {{5, 80, 'X', kGrey}, {6, 1, 'Y', kGrey}}, 6, 2},
      {"line end after column 80 gives one line", "", 1, 25, {"\x1b[5;78HABC\r\nD"},
       {{5, 80, 'C', kGrey}, {6, 1, 'D', kGrey}, {7, 1, ' ', kGrey}}, 6, 2},
      {"backspace", "", 1, 25, {"AB\x08" "C"}, {{1, 1, 'A', kGrey}, {1, 2, 'C', kGrey}}, 1, 3},
      {"backspace stops at column 1", "", 1, 25, {"\x08\x08X"}, {{1, 1, 'X', kGrey}}, 1, 2},
      {"carriage return", "", 1, 25, {"ABC\rX"}, {{1, 1, 'X', kGrey}, {1, 2, 'B', kGrey}}, 1, 2},
      {"line feed keeps the column", "", 1, 25, {"AB\nC"}, {{2, 3, 'C', kGrey}}, 2, 4},
      {"line feed below the area stops at row 25", "\x1b[23;1HKEEP", 1, 23, {"\x1b[25;1HA\nB"},
       {{25, 1, 'A', kGrey}, {25, 2, 'B', kGrey}, {23, 1, 'K', kGrey}}, 25, 3},
      {"other bytes are glyphs", "", 1, 25, {std::string("\x00\x0c\x1a\xdb", 4)},
       {{1, 1, 0x00, kGrey}, {1, 2, 0x0C, kGrey}, {1, 3, 0x1A, kGrey}, {1, 4, 0xDB, kGrey}}, 1, 5},
      {"a tab moves to the next stop without writing", "\x1b[1;1HABCDEFGHIJ", 1, 25,
       {"\x1b[1;3H\tX\tY"}, {{1, 3, 'C', kGrey}, {1, 9, 'X', kGrey}, {1, 10, 'J', kGrey}, {1, 17, 'Y', kGrey}}, 1, 18},
      {"a tab stops at column 80", "", 1, 25, {"\x1b[1;75H\t\tZ"}, {{1, 80, 'Z', kGrey}}, 1, 80},
      {"unknown sequences are ignored", "", 1, 25, {"A\x1b[?25lB\x1b[6nC\x1b[2 qD\x1b[=7hE"},
       {{1, 1, 'A', kGrey}, {1, 5, 'E', kGrey}, {1, 6, ' ', kGrey}}, 1, 6},
  };
  // Each case starts from a fresh screen, so no attribute, area or half-read sequence carries over
  // from the case before it.
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.Write(c.before);
    // SetWindow comes after `before` and before the writes, which is the order the `before` field
    // relies on.
    screen.SetWindow(c.top, c.bottom);
    for (const std::string& w : c.writes) screen.Write(w);
    for (const Expect& e : c.cells) {
      Cell cell = screen.At(e.row, e.column);
      EXPECT_EQ(cell.ch, e.ch) << c.name << " at " << e.row << "," << e.column;
      EXPECT_EQ(cell.attr, e.attr) << c.name << " at " << e.row << "," << e.column;
    }
    // The cursor is compared once, after every write in the case has been sent.
    EXPECT_EQ(screen.CursorRow(), c.cursorRow) << c.name;
    EXPECT_EQ(screen.CursorColumn(), c.cursorColumn) << c.name;
  }
}

// BEL takes no cell and does not move the cursor: 'A' sits at 1,1, column 2 stays blank, and the
// cursor ends at column 2.
TEST(ScreenModel, BellsAreCountedNotShown) {
  ScreenModel screen;
  screen.Write("\x07" "A\x07");
  EXPECT_EQ(screen.Bells(), 2);
  EXPECT_EQ(screen.At(1, 1).ch, 'A');
  EXPECT_EQ(screen.At(1, 2).ch, ' ');
  EXPECT_EQ(screen.CursorColumn(), 2);
}

// Put writes a cell directly, without the interpreter; rows outside 1 to 25 are dropped, and the
// cursor stays at home.
TEST(ScreenModel, DirectCellsSaveAndRestore) {
  ScreenModel screen;
  screen.Put(24, 80, Cell{0xB3, 0x4E});
  screen.Put(0, 5, Cell{'X', 0x07});   // outside: ignored
  screen.Put(26, 1, Cell{'X', 0x07});  // outside: ignored
  EXPECT_EQ(screen.At(24, 80), (Cell{0xB3, 0x4E}));
  EXPECT_EQ(screen.CursorRow(), 1);  // Put does not move the cursor
  SavedScreen saved = screen.Save();
  // Save stores cells row after row, so cell 24,80 is at index (24-1)*80 + (80-1), which is 1919.
  EXPECT_EQ(saved[23 * 80 + 79], (Cell{0xB3, 0x4E}));  // row after row
  screen.ClearScreen();
  // After ClearScreen the cell holds a space in grey 0x07.
  EXPECT_EQ(screen.At(24, 80), (Cell{' ', 0x07}));
  screen.Restore(saved);
  EXPECT_EQ(screen.At(24, 80), (Cell{0xB3, 0x4E}));
}

// SetWindow sends the cursor to the first cell of the area. LineEnd on the area's last row scrolls
// only rows 1 to 23, so "FIRST" leaves the screen while 'S' on row 24 stays.
TEST(ScreenModel, WindowAndLineEnd) {
  ScreenModel screen;
  screen.Write("\x1b[24;1HS");
  screen.SetWindow(1, 23);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.Write("FIRST");
  screen.MoveCursor(23, 10);
  screen.LineEnd();  // scrolls the area: FIRST leaves the screen
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.At(1, 1).ch, ' ');
  EXPECT_EQ(screen.At(24, 1).ch, 'S');
  // ClearWindow fills only the area, using the current text attribute, and row 24 keeps its 'S'.
  screen.SetTextAttribute(0x1F);
  screen.ClearWindow();
  EXPECT_EQ(screen.At(23, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.At(24, 1).ch, 'S');
}

// Glyphs put straight into the cells fill them as the interpreter does with
// the same bytes: from any column, across the end of a row and the end of
// the writing area, with a wrap left pending or not.
TEST(ScreenModel, PutTextFillsTheCellsAsWritingTheSameGlyphs) {
  struct Start {
    int row, column;
    bool wrapPending;
  };
  // The start points cover column 1, the middle of a row, columns 79 and 80 with and without a
  // pending wrap, the area's last row, and row 25 below the area.
  const Start starts[] = {{1, 1, false}, {5, 40, false}, {5, 79, false}, {5, 80, false},
                          {5, 80, true}, {23, 60, false}, {23, 80, true}, {25, 75, false}};
  for (const Start& start : starts) {
    // The lengths cover no glyphs, one and two glyphs, exactly one row, one glyph past a row, and
    // several rows that force scrolling.
    for (const std::size_t length : {0, 1, 2, 80, 81, 200}) {
      SCOPED_TRACE(std::to_string(start.row) + "," + std::to_string(start.column) +
                   (start.wrapPending ? " pending, " : ", ") + std::to_string(length));
      std::string glyphs(length, ' ');
      // The bytes run from 0x80 to 0xE3, so none of them is a control byte and IsPlainText holds
      // for every length.
      for (std::size_t i = 0; i < length; ++i) glyphs[i] = static_cast<char>(0x80 + i % 100);
      ScreenModel written, put;
      for (ScreenModel* model : {&written, &put}) {
        // 2000 dots, which is 80 times 25, fill the whole screen, so any stray overwrite or scroll
        // shows up when the Save results are compared.
        model->Write(std::string(2000, '.'));
        model->SetWindow(1, 23);
        model->SetTextAttribute(0x1E);
        model->MoveCursor(start.row, start.column);
        // Writing '+' in column 80 leaves the cursor there with the wrap waiting, which are the
        // two `true` starts.
        if (start.wrapPending) model->Write("+");  // in column 80: the wrap waits
      }
      ASSERT_EQ(put.WrapPending(), start.wrapPending);
      ASSERT_TRUE(IsPlainText(glyphs));
      written.Write(glyphs);
      put.PutText(glyphs);
      // The whole saved screen is compared, not just the cells the glyphs landed in.
      EXPECT_EQ(put.Save(), written.Save());
      EXPECT_EQ(put.CursorRow(), written.CursorRow());
      EXPECT_EQ(put.CursorColumn(), written.CursorColumn());
      EXPECT_EQ(put.WrapPending(), written.WrapPending());
    }
  }
}

TEST(ScreenModel, PlainTextHoldsNeitherEscNorTheControlsTheConsoleActsOn) {
  EXPECT_TRUE(IsPlainText(""));
  EXPECT_TRUE(IsPlainText("Hello \x01\x18\x1A\x7F\xC9\xFF"));
  // Only BEL, BS, TAB, LF, CR and ESC are rejected. Other controls such as 0x01 and 0x1A, and also
  // 0x7F and the high bytes, still count as plain.
  for (const char control : {'\x07', '\x08', '\x09', '\x0A', '\x0D', '\x1B'}) {
    EXPECT_FALSE(IsPlainText(std::string("a") + control + "b")) << static_cast<int>(control);
  }
}

TEST(ScreenModel, GenerationChangesOnEveryChange) {
  ScreenModel screen;
  auto last = screen.Generation();
  // The lambda reports whether the counter moved and then takes the new value, so each check sees
  // only the single step before it.
  auto changed = [&] {
    bool moved = screen.Generation() != last;
    last = screen.Generation();
    return moved;
  };
  screen.Write("A");
  EXPECT_TRUE(changed()) << "glyph";
  screen.Write("\x1b[5;5H");
  EXPECT_TRUE(changed()) << "cursor";
  screen.Put(2, 2, Cell{'B', 0x07});
  EXPECT_TRUE(changed()) << "cell";
  screen.SetCursorShape(4, 7);
  EXPECT_TRUE(changed()) << "shape";
  screen.ShowCursor(false);
  EXPECT_TRUE(changed()) << "visibility";
  screen.Restore(screen.Save());
  EXPECT_TRUE(changed()) << "restore";
  // A colour change alters no cell and does not move the cursor, so the counter must stay where it
  // was.
  screen.Write("\x1b[0;31m");
  EXPECT_FALSE(changed()) << "a colour alone shows nothing";
}

// The door's output interrupted in the middle of a sequence (the sysop's
// status line drawn, chat shown on a whole-screen area) goes on where it
// stopped, in its own colour, area and cursor; what came between started
// with no sequence under way.
TEST(ScreenModel, WritingSetAsideGoesOnWhereItStopped) {
  ScreenModel screen;
  screen.SetWindow(1, 23);
  // The text stops after "ESC[5;1", so the parser is left partway through a cursor move.
  screen.Write("\x1b[0;34;44m\x1b[5;1");  // blue on blue; the cursor move cut short
  // The door's sequence, attribute, area and cursor are put aside, and the writes that follow
  // start with no sequence under way, so "X" is drawn as a glyph.
  const WritingState door = screen.SetAsideWriting();
  screen.SetWindow(1, 25);
  screen.SetTextAttribute(kBrightWhite);
  screen.MoveCursor(25, 1);
  screen.Write("X");
  screen.ShowCursor(false);
  // Resuming brings back the door's state, including a visible cursor, so "0H" completes ESC[5;10H
  // and 'Y' lands at 5,10 in blue on blue, leaving the cursor at 5,11.
  screen.ResumeWriting(door);
  screen.Write("0HY");
  EXPECT_EQ(screen.At(25, 1).ch, 'X') << "what came between had no sequence under way";
  EXPECT_EQ(screen.At(25, 1).attr, kBrightWhite);
  EXPECT_EQ(screen.At(5, 10).ch, 'Y');
  EXPECT_EQ(screen.At(5, 10).attr, kBlueOnBlue);
  EXPECT_EQ(screen.WindowBottom(), 23);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 11);
}

}  // namespace
}  // namespace platform
