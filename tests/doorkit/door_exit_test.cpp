// The orderly end of a session: farewell texts, the drop-file hand-off, the
// pending error's log line and the port released.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/exit.h"
#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "support/input_fixture.h"
#include "support/temp_dir.h"

namespace {

// Each test runs with a fresh temporary directory as its working directory, so GWERKS.ERR is
// written where temp can read it. inTemp is declared after temp, so it is built after the
// directory exists and is destroyed before the directory goes.
class DoorExitTest : public testsupport::InputFixture {
 protected:
  DoorExitTest() : inTemp(temp.path()) {}
  // The answer is passed straight through; "Y" and "y" bring the farewell, while "N" leaves
  // silently.
  void Exit(const char* answer) { doorkit::DoorExit(door, answer); }
  bool ScreenHas(const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
      if (RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  testsupport::TempDir temp;
  testsupport::ChangeDirectory inTemp;
};

// The board name's outer spaces are trimmed. The 28-character line starts at (80 − 28) / 2 = 26,
// and the 39-character line starts at column 20.
TEST_F(DoorExitTest, FarewellIsCentredForAnAnsiCaller) {
  door.session.BbsName = "  The Test BBS ";
  Exit("Y");
  // 28 visible characters from column 26 on row 2; 39 from column 20 on row 4.
  EXPECT_EQ(CallerBytes(),
            "\r\n"
            "\x1b[2;26f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mQ-Lexor "
            "\x1b[0m\x1b[1;33;40m\x1b[0m"
            "\r\n\r\n"
            "\x1b[4;20f\x1b[1;36;40mPlease wait while \x1b[0m\x1b[1;35;40mThe Test BBS\x1b[0m"
            "\x1b[1;36;40m reloads.\x1b[0m"
            "\x1b[4;59f\x1b[1;37;40m \x1b[0m\r\n");
}

struct PadCase {
  const char* bbsName;
  int pad;  // (80 - visible length) / 2, halves to the even neighbour
};

class PadCases : public DoorExitTest, public ::testing::WithParamInterface<PadCase> {};

// With the flags set here, the farewell arrives as plain text padded with spaces instead of cursor
// moves and colours.
TEST_P(PadCases, FarewellIsPaddedForAPlainCaller) {
  SetFlags(false, false, true);
  door.session.BbsName = GetParam().bbsName;
  Exit("y");
  EXPECT_EQ(CallerBytes(), "\r\n" + std::string(26, ' ') + "Thank you for using Q-Lexor \r\n\r\n" +
                               std::string(GetParam().pad, ' ') + "Please wait while " +
                               GetParam().bbsName + " reloads. \r\n");
}

// Half values round to the even neighbour: 22.5 gives 22, 21.5 gives 22 and 20.5 gives 20.
INSTANTIATE_TEST_SUITE_P(Names, PadCases,
                         ::testing::Values(PadCase{"Test BBS", 22},       // 35 long: 22.5
                                           PadCase{"Test BBS 1", 22},     // 37 long: 21.5
                                           PadCase{"The Test BBS", 20},   // 39 long: 20.5
                                           PadCase{"Test BBS 12", 21}),   // 38 long: 21
                         [](const ::testing::TestParamInfo<PadCase>& info) {
                           // The spaces are removed because a test name may not contain them.
                           std::string name;
                           for (const char* c = info.param.bbsName; *c; ++c) {
                             if (*c != ' ') name += *c;
                           }
                           return name;
                         });

// Even the silent path releases the port.
TEST_F(DoorExitTest, AnyOtherAnswerLeavesSilently) {
  Exit("N");
  EXPECT_EQ(CallerBytes(), "");
  EXPECT_FALSE(line.IsOpen());
}

// A LOCAL command line shows only "Returning you to DOS", with no drop-file error and no farewell,
// and it does not advance the clock.
TEST_F(DoorExitTest, ALocalCommandLineReturnsToDosWithoutWriteBack) {
  door.startUp.CommandLine = "LOCAL";
  MakeLocalSession();
  door.session.DropFileType = dropfiles::DropFileType::kNone;
  Exit("Y");
  EXPECT_TRUE(ScreenHas("Returning you to DOS"));
  EXPECT_FALSE(ScreenHas("Error writing System File!!"));
  EXPECT_FALSE(ScreenHas("Thank you"));
  EXPECT_EQ(clock.Now().second, 0);
}

// With no drop file, the sysop sees the error banner and one bell, followed by a 72-tick (about
// 3.956 second) delay. The caller receives nothing.
TEST_F(DoorExitTest, WithoutADropFileTheSysopIsToldNothingWasWritten) {
  door.session.DropFileType = dropfiles::DropFileType::kNone;
  Exit("N");
  EXPECT_EQ(RowText(20, 20, 46), "Error writing System File!!");
  EXPECT_EQ(At(8, 21).ch, '#');  // the top bar of the banner's E
  EXPECT_EQ(console.screen().Bells(), 1);
  EXPECT_NEAR(platform::ExactSecondsSinceMidnight(clock.Now()) - 12 * 3600, 72 / 18.2, 0.002);
  EXPECT_EQ(CallerBytes(), "");
}

// A GTUSER session gets neither the error text nor a bell.
TEST_F(DoorExitTest, AGtuserSessionEndsWithoutAnyMessage) {
  door.session.DropFileType = dropfiles::DropFileType::kGtUser;
  Exit("N");
  EXPECT_FALSE(ScreenHas("Error writing"));
  EXPECT_EQ(console.screen().Bells(), 0);
}

// Error code 53 and location 30 are written as one CRLF-terminated line in GWERKS.ERR, stamped
// with the fixture clock's date and time.
TEST_F(DoorExitTest, APendingErrorIsLogged) {
  door.error.PendingErrorCode = 53;
  door.error.PendingErrorLocation = 30;
  Exit("N");
  EXPECT_EQ(temp.Read("GWERKS.ERR"),
            "Gatewerks: ERROR #  53  AT LINE  30  ON 03-14-2024 AT 12:00:00\r\n");
}

// With nothing pending, the log file is not created at all.
TEST_F(DoorExitTest, WithoutAPendingErrorNothingIsLogged) {
  Exit("N");
  EXPECT_FALSE(temp.Exists("GWERKS.ERR"));
}

}  // namespace
