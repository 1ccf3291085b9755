// Rows 24 and 25 of the local console: the status line and the help bar.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/status_line.h"
#include "doorkit/sysop_keys.h"
#include "dropfiles/drop_file_kinds.h"
#include "platform/screen_model.h"
#include "support/input_fixture.h"

namespace {

using platform::Attribute;

// The expected rows come from the fixture's session: node 1, 38400, JOHN DOE, logged on at 11:50,
// 60 minutes left, clock at 12:00.
class StatusLineTest : public testsupport::InputFixture {};

TEST_F(StatusLineTest, ShowsTheCallerTheTitleAndTheTimes) {
  doorkit::ShowStatusLine(door);
  // Row 24 shows node, speed, name, title, minutes used and logon time. Row 25 shows security,
  // times on, up and down counts, the help hint, time left and the clock.
  EXPECT_EQ(RowText(24), "1 (38400) JOHN DOE" + std::string(15, ' ') + "Q-Lexor 1.4" +
                             std::string(26, ' ') + " 10 11:50 ");
  EXPECT_EQ(RowText(25), "G (03-13-24)  Sec(0)=0    Times On= 7   Up:Dn=0:0" +
                             std::string(10, ' ') + "HOME=Help   60 12:00 ");
  // Only the node field in columns 1 and 2 takes Attribute(14, 4). Everything after it uses
  // Attribute(0, 7), through column 80 of row 25.
  EXPECT_EQ(At(24, 1).attr, Attribute(14, 4));
  EXPECT_EQ(At(24, 2).attr, Attribute(14, 4));
  EXPECT_EQ(At(24, 3).attr, Attribute(0, 7));
  EXPECT_EQ(At(25, 80).attr, Attribute(0, 7));
  // Drawing the status line does not count as showing the help bar.
  EXPECT_FALSE(door.sysop.HelpBarShown);
}

TEST_F(StatusLineTest, LeavesTheSessionWindowAndCursorAsTheyWere) {
  // The rows are drawn outside the window, yet the window (1 to 23), the cursor position and its
  // visibility come back as the door left them.
  door.cursor.CursorRow = 7;
  door.cursor.CursorColumn = 12;
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(console.screen().WindowTop(), 1);
  EXPECT_EQ(console.screen().WindowBottom(), 23);
  EXPECT_EQ(console.screen().CursorRow(), 7);
  EXPECT_EQ(console.screen().CursorColumn(), 12);
  EXPECT_TRUE(console.screen().CursorVisible());
}

struct ConnectionCase {
  bool localMode;
  bool errorCorrecting;
  int node;
  const char* expected;  // row 24 from column 1
};

class ConnectionCases : public StatusLineTest,
                        public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(ConnectionCases, MarkErrorCorrectionOnlyOnARemoteLine) {
  const ConnectionCase& c = GetParam();
  door.session.LocalMode = c.localMode;
  door.session.ErrorCorrecting = c.errorCorrecting;
  door.session.Node = static_cast<std::int16_t>(c.node);
  doorkit::ShowStatusLine(door);
  const std::string expected = c.expected;
  EXPECT_EQ(RowText(24, 1, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConnectionCases,
                         ::testing::Values(ConnectionCase{false, true, 1, "1 (38400E) JOHN DOE "},
                                           ConnectionCase{false, false, 1, "1 (38400) JOHN DOE "},
                                           ConnectionCase{true, true, 1, "1 (38400) JOHN DOE "},
                                           ConnectionCase{false, false, 12, "12(38400) JOHN DOE "}),
                         [](const ::testing::TestParamInfo<ConnectionCase>& info) {
                           const ConnectionCase& c = info.param;
                           return std::string(c.localMode ? "Local" : "Remote") +
                                  (c.errorCorrecting ? "ErrorCorrecting" : "Plain") + "Node" +
                                  std::to_string(c.node);
                         });

TEST_F(StatusLineTest, MinutesUsedTakeFourPlacesAbove999) {
  // 720 is 12:00 in minutes, and adding 1440 puts the logon on the day before. Minutes used are
  // 720 + 1440 - 1161 = 999, then 1000 in the second call.
  door.session.LogonMinute = 720 - 999 + 1440;  // logged on yesterday evening
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(RowText(24, 70, 73), " 999");
  door.session.LogonMinute = 720 - 1000 + 1440;
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(RowText(24, 70, 73), "1000");
}

TEST_F(StatusLineTest, TimeLeftTakesFourPlacesAbove999) {
  // Columns 70 to 73 hold the time left: 1000 fills all four places, and 999 is right-aligned with
  // a leading space.
  door.session.TimeLeftAtEntry = 1000;
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(RowText(25, 70, 73), "1000");
  door.session.TimeLeftAtEntry = 999;
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(RowText(25, 70, 73), " 999");
}

struct TimesOnCase {
  int timesOn;
  const char* shown;
};

class TimesOnCases : public StatusLineTest, public ::testing::WithParamInterface<TimesOnCase> {};

TEST_P(TimesOnCases, UseThePictureOfTheirSize) {
  door.session.TimesOn = static_cast<std::int16_t>(GetParam().timesOn);
  door.session.Uploads = 3;
  door.session.Downloads = 12;
  doorkit::ShowStatusLine(door);
  const std::string expected = std::string("Times On=") + GetParam().shown + "  Up:Dn=3:12";
  EXPECT_EQ(RowText(25, 27, 26 + static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, TimesOnCases,
                         ::testing::Values(TimesOnCase{5, " 5 "}, TimesOnCase{42, "42"},
                                           TimesOnCase{123, "123"}, TimesOnCase{1234, "1,234"},
                                           TimesOnCase{12345, "12,345"}),
                         [](const ::testing::TestParamInfo<TimesOnCase>& info) {
                           return "TimesOn" + std::to_string(info.param.timesOn);
                         });

TEST_F(StatusLineTest, ALongNameMovesTheTitleTwoColumnsPastIt) {
  // A 40-character name reaches column 50, so the title starts two columns later, at 53.
  door.session.UserName = std::string(40, 'N');
  doorkit::ShowStatusLine(door);
  // "(38400) " and the name fill columns 3 to 50.
  EXPECT_EQ(RowText(24, 51, 64), "  Q-Lexor 1.4 ");
}

TEST_F(StatusLineTest, PcboardSessionsShowTheSysopFlagBlinking) {
  door.session.DropFileType = dropfiles::DropFileType::kPcboardSys;
  // The flag appears only when the drop file kind is kPcboardSys: in column 74, with the blinking
  // attribute.
  door.session.PcbSysopFlag = "X";
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(At(24, 74).ch, 'X');
  EXPECT_EQ(At(24, 74).attr, Attribute(0, 7, true));
}

TEST_F(StatusLineTest, OtherSessionsLeaveTheFlagColumnBlank) {
  door.session.PcbSysopFlag = "X";
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(At(24, 74).ch, ' ');
}

TEST_F(StatusLineTest, WithTheDisplayOffOnlyTheTimesAreKept) {
  // With the display off, both rows are blanked in Attribute(7, 0), but the time left is still
  // recomputed: 60 at 12:00 less 30 minutes gives 30.
  door.session.ScreenDisplay = false;
  SetTime(12, 30, 0);
  doorkit::ShowStatusLine(door);
  EXPECT_EQ(door.session.TimeLeftMinutes, 30);
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(At(24, 1).attr, Attribute(7, 0));
}

TEST_F(StatusLineTest, HelpBarForPcboardSessions) {
  // USERS.SYS sessions get the same bar as PCBOARD.SYS ones. The bracketed letters show the print,
  // page-bell and alarm settings as Y or N.
  door.session.DropFileType = dropfiles::DropFileType::kUsersSys;
  door.session.PageBell = true;
  doorkit::ToggleHelpBar(door);
  EXPECT_TRUE(door.sysop.HelpBarShown);
  EXPECT_EQ(RowText(24, 1, 79),
            "1 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = "
            "Level-");
  EXPECT_EQ(RowText(25, 1, 79),
            "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat");
  EXPECT_EQ(At(25, 1).attr, Attribute(0, 7));
}

TEST_F(StatusLineTest, HelpBarForOtherSessions) {
  // Column 47 of row 25 holds the alarm setting, Y because CallerAlarm is set.
  door.session.CallerAlarm = true;
  doorkit::ToggleHelpBar(door);
  EXPECT_EQ(RowText(24, 1, 79),
            "1  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract "
            "Level ");
  EXPECT_EQ(RowText(25, 47, 47), "Y");
}

TEST_F(StatusLineTest, TheSecondToggleBringsTheStatusLineBack) {
  // The second toggle clears HelpBarShown and brings row 25's HOME=Help hint back.
  doorkit::ToggleHelpBar(door);
  doorkit::ToggleHelpBar(door);
  EXPECT_FALSE(door.sysop.HelpBarShown);
  EXPECT_EQ(RowText(25, 60, 68), "HOME=Help");
}

}  // namespace
