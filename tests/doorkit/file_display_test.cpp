// Text files page by page and ANSI files block by block, on the caller's
// line and the local console; files in a temporary directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "doorkit/file_display.h"
#include "platform/keys.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"

namespace {

using platform::PcKey;

// The escape byte that opens each ANSI sequence in the expected output.
const std::string E = "\x1b";

// Fixture with a temporary directory for display files, plus helpers that build the expected
// caller bytes.
class FileDisplay : public testsupport::DoorFixture {
 protected:
  // A text file of `count` lines "Line 01", "Line 02", ... with CR LF.
  std::string NumberedFile(int count) {
    std::string text;
    // Each line ends in CR LF, so these tests feed the display DOS line ends.
    for (int n = 1; n <= count; ++n) text += LineText(n) + "\r\n";
    dir.Write("NUMBERS.TXT", text);
    return dir.File("NUMBERS.TXT");
  }
  static std::string LineText(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "Line %02d", n);
    return buffer;
  }
  // Counts occurrences of needle. The search resumes one byte past each hit, so overlapping
  // matches are counted too.
  static int Count(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
      ++count;
    }
    return count;
  }
  // Enter is queued as the local key with code 13.
  void PressEnterKey() { PressKey(PcKey::Char(13)); }

  testsupport::TempDir dir;
  // The end of the pause prompt with its choice to stop, and of the plain one.
  const std::string exitPrompt = ") to Exit ";
  const std::string enterPrompt = ") to Continue " + E + "[0m";
  // The byte run that sets the attribute and clears the screen. It is sent before each new page
  // and, in the clear-first mode, before the first line.
  const std::string clear = E + "[1;37;40m" + E + "[2J";
};

TEST_F(FileDisplay, FortyFiveLinesPauseTwice) {
  const std::string path = NumberedFile(45);
  PressEnterKey();
  PressEnterKey();
  EXPECT_EQ(doorkit::ShowTextFile(door.screen, door.keys, path, doorkit::AfterDisplay::kNothing,
                                  doorkit::TextFileMode::kInPlace),
            std::nullopt);
  const std::string bytes = CallerBytes();
  // rfind at position 0 is a starts-with test: the output opens by moving to row 1, column 1 and
  // resetting the attribute.
  EXPECT_EQ(bytes.rfind(E + "[1;1f" + E + "[0m", 0), 0u);
  for (int n = 1; n <= 45; ++n) {
    // Each line is sent with a NUL byte before its CR LF.
    EXPECT_NE(bytes.find(LineText(n) + std::string(1, '\0') + "\r\n"), std::string::npos) << n;
  }
  EXPECT_EQ(Count(bytes, exitPrompt), 2);
  const auto firstPause = bytes.find(exitPrompt);
  const auto secondPause = bytes.find(exitPrompt, firstPause + 1);
  EXPECT_LT(bytes.find(LineText(21)), firstPause);
  EXPECT_GT(bytes.find(LineText(22)), firstPause);
  EXPECT_LT(bytes.find(LineText(42)), secondPause);
  EXPECT_GT(bytes.find(LineText(43)), secondPause);
  EXPECT_EQ(Count(bytes, clear), 2);
  // Both queued Enter presses were used up, one per pause.
  EXPECT_TRUE(keys.Empty());
  // The last page on the local console, from the top of the cleared screen.
  EXPECT_EQ(RowText(1, 1, 7), LineText(43));
  EXPECT_EQ(RowText(3, 1, 7), LineText(45));
  // Three lines on rows 1 to 3 leave the tracked cursor on row 4.
  EXPECT_EQ(door.cursor.CursorRow, 4);
}

TEST_F(FileDisplay, EStopsTheDisplay) {
  const std::string path = NumberedFile(45);
  PressKey(PcKey::Char('E'));
  EXPECT_EQ(doorkit::ShowTextFile(door.screen, door.keys, path, doorkit::AfterDisplay::kNothing,
                                  doorkit::TextFileMode::kInPlace),
            std::nullopt);
  const std::string bytes = CallerBytes();
  EXPECT_NE(bytes.find(LineText(21)), std::string::npos);
  EXPECT_EQ(bytes.find(LineText(22)), std::string::npos);
  EXPECT_EQ(Count(bytes, exitPrompt), 1);
  EXPECT_EQ(Count(bytes, clear), 0);
}

// Lower-case e stops the display too. The final press-Enter pause still follows and uses up the
// queued Enter.
TEST_F(FileDisplay, SmallEStopsTooAndThePauseAtTheEndStillComes) {
  const std::string path = NumberedFile(30);
  PressKey(PcKey::Char('e'));
  PressEnterKey();
  EXPECT_EQ(doorkit::ShowTextFile(door.screen, door.keys, path, doorkit::AfterDisplay::kPressEnter,
                                  doorkit::TextFileMode::kInPlace),
            std::nullopt);
  const std::string bytes = CallerBytes();
  EXPECT_EQ(bytes.find(LineText(22)), std::string::npos);
  EXPECT_EQ(Count(bytes, exitPrompt), 1);
  EXPECT_EQ(Count(bytes, enterPrompt), 1);
  EXPECT_TRUE(keys.Empty());
}

TEST_F(FileDisplay, ShortFileOnBothScreens) {
  // The file is written with a lower-case name but opened with an upper-case one. A bare LF also
  // ends a line, and byte 0x1A ends the text, so what follows it is never shown.
  dir.Write("help.txt", "First\r\nSecond\nThird\x1aNot shown\r\n");
  EXPECT_EQ(doorkit::ShowTextFile(door.screen, door.keys, dir.File("HELP.TXT"),
                                  doorkit::AfterDisplay::kNothing, doorkit::TextFileMode::kInPlace),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), E + "[1;1f" + E + "[0m" + "First" + std::string(1, '\0') + "\r\n" +
                               "Second" + std::string(1, '\0') + "\r\n" + "Third" +
                               std::string(1, '\0') + "\r\n");
  // Column 6 reads as a blank after the five letters of First, and the local text uses attribute
  // 0x0F.
  EXPECT_EQ(RowText(1, 1, 6), "First ");
  EXPECT_EQ(RowText(2, 1, 6), "Second");
  EXPECT_EQ(RowText(3, 1, 6), "Third ");
  EXPECT_EQ(At(1, 1).attr, 0x0F);
  // After three lines the cursor is at the start of row 4.
  EXPECT_EQ(door.cursor.CursorRow, 4);
  EXPECT_EQ(door.cursor.CursorColumn, 1);
}

// Blanks around the path are trimmed. The clear-first mode sends the clear in place of the move to
// row 1, column 1.
TEST_F(FileDisplay, ModeOneClearsFirst) {
  dir.Write("A.TXT", "One\r\n");
  EXPECT_EQ(
      doorkit::ShowTextFile(door.screen, door.keys, "  " + dir.File("A.TXT") + "  ",
                            doorkit::AfterDisplay::kNothing, doorkit::TextFileMode::kClearFirst),
      std::nullopt);
  EXPECT_EQ(CallerBytes(), clear + "One" + std::string(1, '\0') + "\r\n");
  EXPECT_EQ(RowText(1, 1, 3), "One");
}

// In the positioned mode each line gets its own move to the tracked row and column 1, the
// attribute and a reset, with no NUL or CR LF. The opening move and reset still come first.
TEST_F(FileDisplay, ModeTwoShowsEachLineAtTheTrackedRow) {
  dir.Write("A.TXT", "One\r\nTwo\r\n");
  EXPECT_EQ(
      doorkit::ShowTextFile(door.screen, door.keys, dir.File("A.TXT"),
                            doorkit::AfterDisplay::kNothing, doorkit::TextFileMode::kPositioned),
      std::nullopt);
  EXPECT_EQ(CallerBytes(), E + "[1;1f" + E + "[0m" + E + "[1;1f" + E + "[1;37;40mOne" + E +
                               "[0m" + E + "[2;1f" + E + "[1;37;40mTwo" + E + "[0m");
  EXPECT_EQ(RowText(2, 1, 3), "Two");
}

// A file holding an animation line goes out as one run: line ends are dropped and a single NUL
// follows the last line. The three lines read still move the tracked cursor to row 3.
TEST_F(FileDisplay, AnimationGoesOutWhole) {
  dir.Write("ANIM.TXT", E + "[2J\r\nab" + E + "[a\r\ncd\r\n");
  EXPECT_EQ(doorkit::ShowTextFile(door.screen, door.keys, dir.File("ANIM.TXT"),
                                  doorkit::AfterDisplay::kNothing, doorkit::TextFileMode::kInPlace),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), E + "[1;1f" + E + "[0m" + E + "[2Jab" + E + "[acd" +
                               std::string(1, '\0'));
  EXPECT_EQ(door.cursor.CursorRow, 3);
}

// A line counts as animation when ESC [ is followed directly by one of the shown letters A, b, C,
// d or S, even after other text. A digit in between, a missing ESC, or H does not count.
TEST_F(FileDisplay, AnimationLines) {
  for (const char* line : {"\x1b[A", "x\x1b[b", "\x1b[C", "\x1b[d", "\x1b[S"}) {
    EXPECT_TRUE(doorkit::IsAnimationLine(line)) << line;
  }
  for (const char* line : {"\x1b[H", "[A", "\x1b[2A", "\x1b[1;33m", "plain"}) {
    EXPECT_FALSE(doorkit::IsAnimationLine(line)) << line;
  }
}

// With the tracked cursor on row 5, the notice goes to row 6, column 32, in red and with a bell.
// The cursor ends on row 7, and the result is still nullopt.
TEST_F(FileDisplay, MissingFileRingsAndWaitsTwoSeconds) {
  door.cursor.CursorRow = 5;
  EXPECT_EQ(
      doorkit::ShowTextFile(door.screen, door.keys, dir.File("NOPE.TXT"),
                            doorkit::AfterDisplay::kPressEnter, doorkit::TextFileMode::kInPlace),
      std::nullopt);
  EXPECT_EQ(CallerBytes(), "\r\n" + E + "[6;32f" + E + "[1;31;40mFile not found!" + E +
                               "[0m\a\r\n");
  // Two seconds of 18 ticks at 18.2 a second.
  EXPECT_NEAR(platform::ExactSecondsSinceMidnight(clock.Now()) - 12 * 3600, 36.0 / 18.2, 0.02);
  EXPECT_EQ(door.cursor.CursorRow, 7);
}

// The ANSI display gives the same notice for a missing file.
TEST_F(FileDisplay, MissingAnsiFileGivesTheSameNotice) {
  door.cursor.CursorRow = 5;
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("NOPE.ANS"),
                                  doorkit::AfterDisplay::kPressEnter, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), "\r\n" + E + "[6;32f" + E + "[1;31;40mFile not found!" + E +
                               "[0m\a\r\n");
}

// 600 bytes make more than two 256-byte blocks: 256, 256 and a last 88.
class AnsiFiles : public FileDisplay {
 protected:
  // 600 bytes: a yellow "Hello" at the top left, then filler.
  std::string Content() {
    std::string text = E + "[2J" + E + "[1;1H" + E + "[1;33mHello" + E + "[0m";
    text += std::string(600 - text.size(), '.');
    return text;
  }
};

// A trailing 0x1A is left out of the output, and the case of the file name does not matter. The
// local screen shows Hello followed by filler, in the attribute that 1;33 selects.
TEST_F(AnsiFiles, FinalEndOfFileMarkIsNotSent) {
  dir.Write("ART.ANS", Content() + "\x1a");
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("art.ans"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), Content());
  EXPECT_EQ(RowText(1, 1, 6), "Hello.");
  EXPECT_EQ(At(1, 1).attr, platform::Attribute(14, 0));
}

TEST_F(AnsiFiles, WithoutAnEndMarkEveryByteIsSent) {
  dir.Write("ART.ANS", Content());
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), Content());
}

// The caller's a, read before the first block, does not stop the display. The x, read before the
// second block, does, so only the first 256 bytes go out.
TEST_F(AnsiFiles, CallersStopKeyEndsTheDisplayBetweenBlocks) {
  dir.Write("ART.ANS", Content());
  SendCallerBytes("ax");  // "a" is read before the first block, "x" before the second
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kOnStopKey),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), Content().substr(0, 256));
}

// A local key already waiting before the first block stops the display before any byte is sent.
TEST_F(AnsiFiles, LocalKeyStopsBeforeTheFirstBlock) {
  dir.Write("ART.ANS", Content());
  PressKey(PcKey::Char('z'));
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kOnStopKey),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), "");
}

// With Abortable::kNo the waiting x never stops the display, and all 600 bytes are sent.
TEST_F(AnsiFiles, NotAbortableIgnoresKeys) {
  dir.Write("ART.ANS", Content());
  SendCallerBytes("x");
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(CallerBytes(), Content());
}

// Row 25 is reachable while the file is shown. Afterwards the window is set back to rows 1 to 23.
TEST_F(AnsiFiles, WholeScreenWhileShownThenTheSessionWindow) {
  dir.Write("LOW.ANS", E + "[25;1HBottom");
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("LOW.ANS"),
                                  doorkit::AfterDisplay::kNothing, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(RowText(25, 1, 6), "Bottom");
  EXPECT_EQ(console.screen().WindowTop(), 1);
  EXPECT_EQ(console.screen().WindowBottom(), 23);
}

// The press-Enter pause is sent once and uses up the one queued Enter.
TEST_F(AnsiFiles, AfterwardsOnePressEnter) {
  dir.Write("ART.ANS", "art");
  PressEnterKey();
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kPressEnter, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_EQ(Count(CallerBytes(), enterPrompt), 1);
  EXPECT_TRUE(keys.Empty());
}

// kStopKey sends no prompt of its own: the caller receives only the file.
TEST_F(AnsiFiles, AfterwardsTwoWaitsForAStopKey) {
  dir.Write("ART.ANS", "art");
  SendCallerBytes("ab Q");
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kStopKey, doorkit::Abortable::kNo),
            std::nullopt);
  // "a" and "b" do not end the wait; the blank does, and "Q" is left.
  EXPECT_EQ(line.ReadChar(), 'Q');
  EXPECT_EQ(CallerBytes(), "art");
}

// A local extended key such as F1 also ends the wait, and the empty queue shows that it was read.
TEST_F(AnsiFiles, AfterwardsTwoEndsOnAnyLocalKey) {
  dir.Write("ART.ANS", "art");
  SetFlags(true, true, true, true);
  PressKey(PcKey::Extended(platform::scan::kF1));
  EXPECT_EQ(doorkit::ShowAnsiFile(door.screen, door.keys, dir.File("ART.ANS"),
                                  doorkit::AfterDisplay::kStopKey, doorkit::Abortable::kNo),
            std::nullopt);
  EXPECT_TRUE(keys.Empty());
}

}  // namespace
