// The sysop's keys on the local keyboard: their effect on the session and
// on rows 24 and 25 of the local console.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/input.h"
#include "doorkit/display.h"
#include "doorkit/exit.h"
#include "doorkit/status_line.h"
#include "dropfiles/drop_file_kinds.h"
#include "doorkit/sysop_keys.h"
#include "platform/keys.h"
#include "platform/screen_model.h"
#include "support/input_fixture.h"

namespace {

using platform::PcKey;
namespace scan = platform::scan;

// Fixture whose Key sends an extended key straight to ApplySysopKey, with no input loop around it,
// so each test sees only that key's effect on the session and on rows 24 and 25.
class SysopKeysTest : public testsupport::InputFixture {
 protected:
  // Returns whatever ApplySysopKey gives back: F8 gives kFarewell, and a plain character such as
  // 'H' gives nullopt.
  std::optional<doorkit::SessionEnd> Key(std::uint8_t scanCode) {
    return doorkit::ApplySysopKey(door, PcKey::Extended(scanCode));
  }
  // The three status-line cells at columns 71 to 73 of row 25 hold the minutes left,
  // right-aligned, so 60 reads " 60".
  std::string TimeLeftCells() { return RowText(25, 71, 73); }
};

TEST_F(SysopKeysTest, UpArrowThreeTimesGivesFifteenMinutesAtOnce) {
  doorkit::ShowStatusLine(door);
  ASSERT_EQ(TimeLeftCells(), " 60");
  // Each Up lowers TimeAdjustMinutes by five, and a lower adjustment means more time: 3 × 5 gives
  // -15, and 60 + 15 gives 75 minutes left.
  for (int i = 0; i < 3; ++i) Key(scan::kUp);
  EXPECT_EQ(door.session.TimeAdjustMinutes, -15);
  EXPECT_EQ(door.session.TimeLeftMinutes, 75);
  EXPECT_EQ(TimeLeftCells(), " 75");
}

// Held down for a long while, the Up arrow gives all the time the field
// holds, and never wraps round to no time at all.
TEST_F(SysopKeysTest, UpArrowHeldDownStopsAtTheMostTime) {
  // 7000 presses would reach -35000, but the adjustment stops at -32768, and the time left stops
  // at 32767 rather than 60 + 32768.
  for (int i = 0; i < 7000; ++i) Key(scan::kUp);
  EXPECT_EQ(door.session.TimeAdjustMinutes, -32768);
  EXPECT_EQ(door.session.TimeLeftMinutes, 32767);
  // From -32768, 14000 Downs would pass 32767 by far; the adjustment stops there, and the time
  // left stops at 0 instead of going negative.
  for (int i = 0; i < 14000; ++i) Key(scan::kDown);
  EXPECT_EQ(door.session.TimeAdjustMinutes, 32767);
  EXPECT_EQ(door.session.TimeLeftMinutes, 0);
}

TEST_F(SysopKeysTest, DownArrowTakesFiveMinutes) {
  // Down raises the adjustment by five: 60 - 5 shows as " 55".
  Key(scan::kDown);
  EXPECT_EQ(door.session.TimeAdjustMinutes, 5);
  EXPECT_EQ(TimeLeftCells(), " 55");
}

TEST_F(SysopKeysTest, LeftArrowAtLevelZeroGivesMinusOne) {
  // Left lowers the level by one with no floor at zero, so 0 becomes -1, shown over columns 15 to
  // 23.
  Key(scan::kLeft);
  EXPECT_EQ(door.session.SecurityLevel, -1);
  EXPECT_EQ(RowText(25, 15, 23), "Sec(0)=-1");
}

TEST_F(SysopKeysTest, RightArrowRaisesTheLevel) {
  door.session.SecurityLevel = 99;
  // Going from 99 to 100 widens the shown text by one cell, out to column 24.
  Key(scan::kRight);
  EXPECT_EQ(door.session.SecurityLevel, 100);
  EXPECT_EQ(RowText(25, 15, 24), "Sec(0)=100");
}

// One row per case: the drop-file kind, the flag before the key, the Alt key pressed, and the flag
// expected after it.
struct FlagCase {
  const char* name;
  dropfiles::DropFileType type;
  const char* before;
  std::uint8_t scanCode;
  const char* after;
};

class FlagCases : public SysopKeysTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagCases, ChangeThePcboardFlagOnlyForPcboardDropFiles) {
  const FlagCase& c = GetParam();
  door.session.DropFileType = c.type;
  door.session.PcbSysopFlag = c.before;
  doorkit::ToggleHelpBar(door);  // the status line is redrawn over it
  Key(c.scanCode);
  // In these cases only kPcboardSys and kUsersSys change the flag: the same key a second time sets
  // it back to blank, and the other key replaces the letter.
  EXPECT_EQ(door.session.PcbSysopFlag, c.after);
  // Whatever happens to the flag, the key redraws the status line, so HelpBarShown clears and
  // HOME=Help returns at columns 60 to 68.
  EXPECT_FALSE(door.sysop.HelpBarShown);
  EXPECT_EQ(RowText(25, 60, 68), "HOME=Help");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FlagCases,
    ::testing::Values(
        FlagCase{"AltXWithDoorSysLeavesTheFlag", dropfiles::DropFileType::kDoorSys, " ",
                 scan::kAltX, " "},
        FlagCase{"AltXWithPcboardSetsX", dropfiles::DropFileType::kPcboardSys, " ", scan::kAltX,
                 "X"},
        FlagCase{"SecondAltXClearsIt", dropfiles::DropFileType::kPcboardSys, "X", scan::kAltX, " "},
        FlagCase{"AltXWithUsersSysReplacesN", dropfiles::DropFileType::kUsersSys, "N", scan::kAltX,
                 "X"},
        FlagCase{"AltNWithPcboardSetsN", dropfiles::DropFileType::kPcboardSys, "X", scan::kAltN,
                 "N"},
        FlagCase{"SecondAltNClearsIt", dropfiles::DropFileType::kPcboardSys, "N", scan::kAltN, " "},
        FlagCase{"AltNWithDorinfoLeavesTheFlag", dropfiles::DropFileType::kDorinfo, "N",
                 scan::kAltN, "N"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// field points at a bool member of DoorSession, so one test body covers the printer, page bell and
// caller alarm; markColumn is the row-25 help-bar cell that shows Y or N.
struct ToggleCase {
  const char* name;
  std::uint8_t scanCode;
  bool dropfiles::DoorSession::*field;
  int markColumn;
};

class ToggleCases : public SysopKeysTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleCases, FlipTheirToggleAndShowItOnTheHelpBar) {
  const ToggleCase& c = GetParam();
  doorkit::ShowStatusLine(door);
  Key(c.scanCode);
  EXPECT_TRUE(door.session.*c.field);
  EXPECT_TRUE(door.sysop.HelpBarShown);
  EXPECT_EQ(At(25, c.markColumn).ch, 'Y');
  // A second press flips the field back, but the help bar stays shown; only the mark changes to N.
  Key(c.scanCode);
  EXPECT_FALSE(door.session.*c.field);
  EXPECT_TRUE(door.sysop.HelpBarShown);
  EXPECT_EQ(At(25, c.markColumn).ch, 'N');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ToggleCases,
    ::testing::Values(ToggleCase{"F3Printer", scan::kF3, &dropfiles::DoorSession::PrinterOn, 12},
                      ToggleCase{"F4PageBell", scan::kF4, &dropfiles::DoorSession::PageBell, 24},
                      ToggleCase{"F7CallerAlarm", scan::kF7, &dropfiles::DoorSession::CallerAlarm,
                                 47}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(SysopKeysTest, HomeWithTheDisplayOffMarksTheHelpBarButDrawsNothing) {
  Key(scan::kF9);
  ASSERT_FALSE(door.session.ScreenDisplay);
  // With the display off, Home still flips HelpBarShown, yet rows 24 and 25 stay blank both times.
  Key(scan::kHome);
  EXPECT_TRUE(door.sysop.HelpBarShown);
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  Key(scan::kHome);
  EXPECT_FALSE(door.sysop.HelpBarShown);
  EXPECT_EQ(RowText(25), std::string(80, ' '));
}

// Off, the terminal shows nothing while the screen keeps following the
// caller's; on again, it shows the caller's screen as it stands.
TEST_F(SysopKeysTest, F9SwitchesTheLocalDisplayOffAndOn) {
  doorkit::ShowText(door.screen, {.text = "game screen", .row = 1, .column = 1});
  doorkit::ShowStatusLine(door);
  Key(scan::kF9);
  EXPECT_FALSE(door.session.ScreenDisplay);
  EXPECT_FALSE(console.Shown());
  EXPECT_EQ(RowText(25), std::string(80, ' '));
  // While the display is off, the screen model still takes writes, so this line must show once F9
  // turns the display back on.
  doorkit::ShowText(door.screen, {.text = "written while off", .row = 2, .column = 1});
  Key(scan::kF9);
  EXPECT_TRUE(door.session.ScreenDisplay);
  EXPECT_TRUE(console.Shown());
  EXPECT_EQ(RowText(25, 60, 68), "HOME=Help");
  EXPECT_EQ(RowText(1, 1, 11), "game screen");
  EXPECT_EQ(RowText(2, 1, 17), "written while off");
  // Switching back on redraws the status line and keeps the scrolling window to rows 1 to 23,
  // leaving rows 24 and 25 to it.
  EXPECT_EQ(console.screen().WindowBottom(), 23);
  EXPECT_TRUE(console.screen().CursorVisible());
}

TEST_F(SysopKeysTest, F8SendsTheCallerBackWithTheFarewell) {
  // F8 only reports kFarewell; the farewell text reaches the caller through EndSession.
  const std::optional<doorkit::SessionEnd> end = Key(scan::kF8);
  ASSERT_EQ(end, doorkit::SessionEnd::kFarewell);
  doorkit::EndSession(door, *end);
  EXPECT_NE(CallerBytes().find("Thank you for using"), std::string::npos);
}

TEST_F(SysopKeysTest, KeysWithoutASysopEffectChangeNothing) {
  doorkit::ShowStatusLine(door);
  const platform::SavedScreen before = console.screen().Save();
  Key(scan::kF1);
  Key(scan::kPgUp);
  EXPECT_EQ(doorkit::ApplySysopKey(door, PcKey::Char('H')),
            std::nullopt);  // the character, not the Home key
  // Neither F1 nor PgUp has a sysop effect: the saved screen, the time adjustment and the help bar
  // all stay as they were.
  EXPECT_EQ(console.screen().Save(), before);
  EXPECT_EQ(door.session.TimeAdjustMinutes, 0);
  EXPECT_FALSE(door.sysop.HelpBarShown);
}

TEST_F(SysopKeysTest, ReadInputAppliesLocalKeysAndNeverTypesExtendedOnes) {
  keys.Press(PcKey::Extended(scan::kUp));
  keys.PressText("\r");
  const doorkit::InputResult typed = doorkit::ReadInput(
      door.screen, door.keys, {.echoForeground = 10, .promptForeground = 11, .echo = true});
  // ReadInput applies the extended Up key locally, giving -5 minutes, and types nothing into the
  // line, so Enter ends an empty line.
  EXPECT_EQ(typed.InputText, "");
  EXPECT_EQ(door.session.TimeAdjustMinutes, -5);
}

TEST_F(SysopKeysTest, TheCallerCannotReachTheSysopKeys) {
  // NUL and scan code 72 from the caller's line are not the up arrow.
  SendCallerBytes(std::string("\0H\r", 3));
  const doorkit::InputResult typed = doorkit::ReadInput(
      door.screen, door.keys, {.echoForeground = 10, .promptForeground = 11, .echo = true});
  // The caller's bytes are only text: the time stays unchanged, the NUL leaves no character
  // behind, and H is typed as a letter.
  EXPECT_EQ(door.session.TimeAdjustMinutes, 0);
  EXPECT_EQ(typed.InputText, "H");
}

}  // namespace
