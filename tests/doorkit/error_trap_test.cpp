// The error trap: the banner and message on the local console, the log
// line, and the end of the program; plus the drop-file notice and the
// banner letters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "doorkit/banner_font.h"
#include "doorkit/big_banner.h"
#include "doorkit/exit.h"
#include "platform/keys.h"
#include "platform/screen_model.h"
#include "support/input_fixture.h"
#include "support/standard_error.h"
#include "support/temp_dir.h"

namespace {

using platform::Attribute;

// Fixture for the trap: each test runs inside its own temporary directory, and the log file is
// read back from that directory by its bare name.
class ErrorTrapTest : public testsupport::InputFixture {
 protected:
  ErrorTrapTest() : inTemp(temp.path()) {}
  // Passes the fixture's door, so a test gives only the error code and the line number the error
  // is reported at.
  void Trap(int code, int location) { doorkit::ErrorTrap(door, code, location); }
  // Must stay declared before inTemp: members are initialized in declaration order, and inTemp's
  // constructor takes temp.path(), so swapping the two would read a path from an object not yet
  // built.
  testsupport::TempDir temp;
  testsupport::ChangeDirectory inTemp;
};

// One row of the parameterized test: the trap's inputs, the message expected on screen, and the
// log line expected without its CR LF.
struct TrapCase {
  int code;
  int location;
  const char* message;
  const char* logLine;
};

class TrapCases : public ErrorTrapTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapCases, ShowTheMessageAndLogTheError) {
  const TrapCase& c = GetParam();
  Trap(c.code, c.location);
  // The message starts at row 20, column 20. For "File not found" (14 characters) it fills columns
  // 20 to 33, and the 17-character abort text follows at 34 to 50.
  const std::string message = c.message;
  const int length = static_cast<int>(message.size());
  EXPECT_EQ(RowText(20, 20, 19 + length), message);
  EXPECT_EQ(At(20, 20).attr, Attribute(12, 0, true));
  EXPECT_EQ(RowText(20, 20 + length, 36 + length), "  Aborting.......");
  // Column 22 + length skips the two blanks before the abort text and checks the attribute of its
  // first letter.
  EXPECT_EQ(At(20, 22 + length).attr, Attribute(15, 0));
  // The log line is written after the two seconds' wait.
  EXPECT_EQ(temp.Read("GWERKS.ERR"), std::string(c.logLine) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TrapCases,
    ::testing::Values(TrapCase{53, 30, "File not found",
                               "Gatewerks: ERROR #  53  in Line 30  ON 03-14-2024 AT 12:00:02"},
                      TrapCase{8, 0, "Undefined error",
                               "Gatewerks: ERROR #  8  in Line 0  ON 03-14-2024 AT 12:00:02"},
                      TrapCase{61, -2, "Disk Full",
                               "Gatewerks: ERROR #  61  in Line-2  ON 03-14-2024 AT 12:00:02"}),
    [](const ::testing::TestParamInfo<TrapCase>& info) {
      // Test names may hold only letters, digits and underscores, so a negative location is
      // spelled with Minus, giving Error61AtLineMinus2.
      const int line = info.param.location;
      return "Error" + std::to_string(info.param.code) + "AtLine" +
             (line < 0 ? "Minus" + std::to_string(-line) : std::to_string(line));
    });

// Scans the whole 25 by 80 console for cells holding '#'. Every one must lie within eight rows and
// 48 columns, which is room for six letters eight columns wide, and must carry attribute 207.
TEST_F(ErrorTrapTest, TheBannerCoversRows8To15AndColumns20To67) {
  Trap(62, 0);
  int filled = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const platform::Cell cell = At(row, column);
      if (cell.ch != '#') continue;
      ++filled;
      EXPECT_TRUE(row >= 8 && row <= 15 && column >= 20 && column <= 67) << row << "," << column;
      EXPECT_EQ(cell.attr, 207);
    }
  }
  // More than 48 filled cells shows that the banner was really drawn, not just a few stray cells.
  EXPECT_GT(filled, 6 * 8);
  // Exactly one bell rings with the banner.
  EXPECT_EQ(console.screen().Bells(), 1);
}

// A key half a second into the two-second wait ends it, so the log time is still the starting
// second instead of two seconds later.
TEST_F(ErrorTrapTest, AKeyEndsTheWaitEarly) {
  keys.PressAfter(0.5, platform::PcKey::Char(' '));
  Trap(53, 50);
  EXPECT_EQ(temp.Read("GWERKS.ERR"),
            "Gatewerks: ERROR #  53  in Line 50  ON 03-14-2024 AT 12:00:00\r\n");
}

TEST_F(ErrorTrapTest, EntriesAreAppendedTheCallerToldInOneLineAndThePortReleased) {
  // An existing entry must survive: the log is appended to, and each entry ends in CR LF.
  temp.Write("GWERKS.ERR", "earlier entry\r\n");
  Trap(70, 1);
  EXPECT_EQ(temp.Read("GWERKS.ERR"),
            "earlier entry\r\nGatewerks: ERROR #  70  in Line 1  ON 03-14-2024 AT 12:00:02\r\n");
  // The port is closed after the caller has been sent the error's text and number.
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(CallerBytes(), "\r\nSorry, Q-Lexor had to stop: Permission denied (error 70).\r\n");
}

// A detail string adds a second log line with the same time stamp, holding the detail in place of
// the error number and line.
TEST_F(ErrorTrapTest, ADetailGetsALogLineOfItsOwn) {
  doorkit::ErrorTrap(door, 68, 0, "DOOR32.SYS socket handle 3 is not a socket or a terminal");
  EXPECT_EQ(temp.Read("GWERKS.ERR"),
            "Gatewerks: ERROR #  68  in Line 0  ON 03-14-2024 AT 12:00:02\r\n"
            "Gatewerks: DOOR32.SYS socket handle 3 is not a socket or a terminal ON 03-14-2024 AT "
            "12:00:02\r\n");
}

// Before the port is open, a caller is on the line only when the command
// line says "/FD": standard input and output are opened to tell him.
TEST_F(ErrorTrapTest, BeforeThePortIsOpenOnlyACallerOnStandardIoIsTold) {
  struct Case {
    const char* commandLine;
    bool told;
  };
  // Only the first case tells the caller; the third shows that /FD does not count when the first
  // word is LOCAL.
  const Case cases[] = {{"QLEXOR.CFG /FD", true}, {"QLEXOR.CFG", false}, {"LOCAL /FD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Each case starts with the port closed and the caller's output emptied, so output from an
    // earlier case cannot leak into this one's check.
    line.ClosePort();
    ClearCallerBytes();
    door.startUp.CommandLine = c.commandLine;
    Trap(53, 30);
    EXPECT_EQ(CallerBytes(),
              c.told ? "\r\nSorry, Q-Lexor had to stop: File not found (error 53).\r\n" : "");
    EXPECT_FALSE(line.IsOpen());
  }
}

// The log is a directory here, which no one can append to, root included.
TEST_F(ErrorTrapTest, ALogThatCannotBeWrittenGoesToStandardError) {
  ::mkdir((temp.path() + "/GWERKS.ERR").c_str(), 0700);
  // Captures standard error, where the line goes when the log cannot be written. That copy ends in
  // a bare LF, not the CR LF written to the file.
  testsupport::StandardErrorCapture standardError;
  Trap(53, 0);
  EXPECT_EQ(standardError.Taken(),
            "Gatewerks: ERROR #  53  in Line 0  ON 03-14-2024 AT 12:00:02\n");
}

// The notice sits at row 19, columns 20 to 46, and rings once. On an idle line it waits four
// seconds. In the second call a key pressed one second in ends the wait, so the clock moves from 4
// to 5.
TEST_F(ErrorTrapTest, TheDropFileNoticeWaitsFourSecondsOrForAKey) {
  doorkit::ShowDropFileNotice(door);
  EXPECT_EQ(RowText(19, 20, 46), "Error reading System File!!");
  EXPECT_EQ(At(19, 20).attr, Attribute(12, 0));
  EXPECT_EQ(console.screen().Bells(), 1);
  EXPECT_EQ(clock.Now().second, 4);
  keys.PressAfter(1, platform::PcKey::Char('x'));
  doorkit::ShowDropFileNotice(door);
  EXPECT_EQ(clock.Now().second, 5);
}

TEST(BigBannerTest, EmptyFillDrawsFullBlocksAndLettersTakeEightColumns) {
  platform::ScreenModel screen;
  // The arguments are text, fill, top row, left column and attribute. With an empty fill,
  // character 219 is drawn for each pixel.
  doorkit::BigBanner(screen, "II", "", 1, 1, 0x1E);
  // Both letters have the same pixels, eight columns apart.
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 8; ++column) {
      EXPECT_EQ(screen.At(row, column), screen.At(row, column + 8));
    }
  }
  EXPECT_EQ(screen.At(1, 3).ch, 219);
  EXPECT_EQ(screen.At(1, 3).attr, 0x1E);
}

// For every printable code from 33 to 126, the glyph's row bytes must have at least one set bit;
// __builtin_popcount counts them.
TEST(BigBannerTest, EveryPrintableCharacterHasAGlyphAndTheRestAreBlank) {
  for (int code = 33; code <= 126; ++code) {
    const doorkit::BannerGlyph glyph = doorkit::BannerGlyphOf(static_cast<std::uint8_t>(code));
    int pixels = 0;
    for (std::uint8_t row : glyph) pixels += __builtin_popcount(row);
    EXPECT_GT(pixels, 0) << code;
  }
  // Space, a code above 126 and a control code all give the all-zero glyph.
  EXPECT_EQ(doorkit::BannerGlyphOf(' '), doorkit::BannerGlyph{});
  EXPECT_EQ(doorkit::BannerGlyphOf(200), doorkit::BannerGlyph{});
  EXPECT_EQ(doorkit::BannerGlyphOf(7), doorkit::BannerGlyph{});
}

// The banner must draw what fits and drop the rest. The second W loses columns 81 to 85, and both
// letters lose rows 26 and 27, yet the top row of the second W still shows at column 79.
TEST(BigBannerTest, LettersRunningOffTheScreenAreClipped) {
  platform::ScreenModel screen;
  // The second W would stand in columns 78 to 85 and rows 20 to 27.
  doorkit::BigBanner(screen, "WW", "#", 20, 70, 0x07);
  EXPECT_EQ(screen.At(20, 71).ch, '#');  // first W, top left pixel
  EXPECT_EQ(screen.At(20, 79).ch, '#');  // second W, top left pixel
}

}  // namespace
