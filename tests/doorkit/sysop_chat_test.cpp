// Sysop chat and the shell: the time given back, the keys that end a chat,
// and the game's screen given back cell by cell afterwards.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/chat.h"
#include "doorkit/screen_save.h"
#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/status_line.h"
#include "platform/keys.h"
#include "platform/screen_model.h"
#include "support/input_fixture.h"
#include "support/vterm_screen.h"

namespace {

using platform::PcKey;
namespace scan = platform::scan;

const PcKey kF10 = PcKey::Extended(scan::kF10);
const PcKey kEsc = PcKey::Char(27);
const PcKey kEnter = PcKey::Char(13);

class SysopChatTest : public testsupport::InputFixture {
 protected:
  // A line input of the game (no limit, no echo), interrupted by chat.
  doorkit::InputResult GameLine() { return doorkit::ReadInput(door.screen, door.keys, {}); }
  // The same ended by a one-second time-out, which adds no line break, so
  // that the cursor stays where the interruption put it back.
  doorkit::InputResult GameLineUntilTimeOut() {
    return doorkit::ReadInput(door.screen, door.keys, {.timeoutSeconds = 1});
  }
  // The sysop keeps a chat of `minutes` going with a key every 200 seconds
  // (well inside the idle limit), ends it with ESC a second after the last
  // full minute, then ENTER goes back to the game and, when asked, ENTER
  // ends the game's line.
  void ScheduleChat(int minutes, bool endGameLine = true) {
    keys.Press(kF10);
    int waited = 0;
    for (; waited + 200 < minutes * 60; waited += 200) keys.PressAfter(200, PcKey::Char('.'));
    keys.PressAfter(minutes * 60 - waited + 1, kEsc);
    keys.Press(kEnter);
    if (endGameLine) keys.Press(kEnter);
  }
  // A game screen in several colours, a blinking cell holding character 0.
  void DrawGameScreen() {
    doorkit::ClearScreen(door.screen, 0);
    std::string score = "SCORE 120";
    doorkit::ShowText(door.screen, {.text = score, .foreground = 14, .background = 1, .row = 2,
                             .column = 5});
    std::string go = "GO";
    doorkit::ShowText(door.screen,
                      {.text = go, .foreground = 12, .blink = true, .row = 5, .column = 10});
    std::string word = "cat";
    doorkit::ShowText(door.screen, {.text = word, .foreground = 3, .row = 23, .column = 70});
    console.screen().Put(7, 7, platform::Cell{0, platform::Attribute(11, 0, true)});
    door.cursor.CursorRow = 12;
    door.cursor.CursorColumn = 30;
  }
};

TEST_F(SysopChatTest, ATenMinuteChatLeavesTheCallersTimeAsItWas) {
  MakeLocalSession();
  doorkit::ShowStatusLine(door);
  ASSERT_EQ(door.session.TimeLeftMinutes, 60);
  ScheduleChat(10);
  GameLine();
  EXPECT_EQ(clock.Now().minute, 10);
  EXPECT_EQ(door.session.TimeAdjustMinutes, -10);
  doorkit::UpdateTimes(door.times);
  EXPECT_EQ(door.session.TimeLeftMinutes, 60);
  EXPECT_FALSE(door.sysop.ChatActive);
}

TEST_F(SysopChatTest, AChatAcrossMidnightCountsItsTwentyMinutes) {
  MakeLocalSession();
  SetTime(23, 50, 0);
  door.session.DoorStartMinute = 23 * 60 + 45;
  door.session.LogonMinute = 23 * 60 + 40;
  ScheduleChat(20);
  GameLine();
  EXPECT_EQ(clock.Now().hour, 0);
  EXPECT_EQ(clock.Now().minute, 10);
  EXPECT_EQ(door.session.TimeAdjustMinutes, -20);
}

TEST_F(SysopChatTest, TheCallersEscIsOrdinaryInput) {
  // The caller typed "x" into the game, then in chat ESC and "hi".
  SendCallerBytes("x\x1bhi\r");
  keys.Press(kF10);
  keys.PressAfter(100, kEsc);
  keys.Press(kEnter);
  keys.Press(kEnter);
  const doorkit::InputResult game = GameLine();
  const std::string bytes = CallerBytes();
  // The chat starts on row 3; ESC took no place on it.
  EXPECT_NE(bytes.find("\x1b[3;1f\x1b[1;32;40mh\x1b[0m\x1b[3;2f\x1b[1;32;40mi\x1b[0m"),
            std::string::npos);
  EXPECT_NE(bytes.find("Sysop CHAT active at 12:00"), std::string::npos);
  EXPECT_NE(bytes.find("Sysop CHAT ended at 12:01"), std::string::npos);
  // The game's line went on with what was typed before the chat.
  EXPECT_EQ(game.InputText, "x");
}

TEST_F(SysopChatTest, F10InsideAChatIsIgnored) {
  MakeLocalSession();
  keys.Press(kF10);
  keys.PressAfter(60, kF10);
  keys.PressAfter(60, kEsc);
  keys.Press(kEnter);
  keys.Press(kEnter);
  GameLine();
  EXPECT_EQ(door.session.TimeAdjustMinutes, -2);
  EXPECT_TRUE(keys.Empty());
}

TEST_F(SysopChatTest, TheGameScreenComesBackCellByCellOnBothScreens) {
  DrawGameScreen();
  const platform::SavedScreen before = console.screen().Save();
  ScheduleChat(1, false);
  GameLineUntilTimeOut();
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(At(row, column), before[(row - 1) * 80 + column - 1])
          << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(door.cursor.CursorRow, 12);
  EXPECT_EQ(door.cursor.CursorColumn, 30);
  EXPECT_EQ(console.screen().CursorRow(), 12);
  EXPECT_EQ(console.screen().CursorColumn(), 30);
  // The caller's terminal shows the same cells.
  testsupport::VtermScreen caller(25, 80, testsupport::VtermScreen::Input::kBytes);
  caller.Feed(CallerBytes());
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // A terminal prints nothing for character 0.
      if (row == 7 && column == 7) continue;
      const platform::Cell cell = before[(row - 1) * 80 + column - 1];
      ASSERT_TRUE(caller.HasCp437(row, column, cell.ch)) << "row " << row << " column " << column;
      ASSERT_EQ(caller.CellAttribute(row, column), cell.attr)
          << "row " << row << " column " << column;
    }
  }
}

TEST_F(SysopChatTest, ACharacterZeroIsSentInItsBlinkingColours) {
  DrawGameScreen();
  const platform::SavedScreen saved = console.screen().Save();
  ClearCallerBytes();
  doorkit::RedisplayScreen(door.screen, saved);
  const std::string bytes = CallerBytes();
  EXPECT_NE(bytes.find(std::string("\x1b[7;7f\x1b[1;36;40m\x1b[5;36;40m\0\x1b[0m", 26)),
            std::string::npos);
}

// The display switched off before the chat: the sysop sees the chat, and
// afterwards the caller gets the game screen back as it was drawn while the
// display was off.
TEST_F(SysopChatTest, WithTheDisplayOffTheChatIsShownAndTheCallersScreenComesBack) {
  keys.Press(PcKey::Extended(scan::kF9));
  keys.Press(kEnter);
  GameLine();
  ASSERT_FALSE(console.Shown());
  DrawGameScreen();
  const platform::SavedScreen before = console.screen().Save();
  keys.Press(kF10);
  keys.PressText("hello");
  keys.PressAfter(30, kEsc);
  keys.Press(kEnter);
  keys.Press(kEnter);
  ClearCallerBytes();
  GameLine();
  EXPECT_FALSE(door.session.ScreenDisplay);
  EXPECT_FALSE(console.Shown());
  EXPECT_EQ(RowText(2, 5, 13), "SCORE 120");
  testsupport::VtermScreen caller(25, 80, testsupport::VtermScreen::Input::kBytes);
  caller.Feed(CallerBytes());
  EXPECT_EQ(caller.RowText(2), "    SCORE 120");
  EXPECT_EQ(caller.RowText(5), "         GO");
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 7 && column == 7) continue;  // a terminal prints nothing for character 0
      const platform::Cell cell = before[(row - 1) * 80 + column - 1];
      ASSERT_TRUE(caller.HasCp437(row, column, cell.ch)) << "row " << row << " column " << column;
    }
  }
}

TEST_F(SysopChatTest, TheShellTellsTheCallerAndGivesTheScreenBack) {
  DrawGameScreen();
  const platform::SavedScreen before = console.screen().Save();
  keys.Press(PcKey::Extended(scan::kF5));
  keys.Press(kEnter);
  GameLineUntilTimeOut();
  const std::string bytes = CallerBytes();
  EXPECT_NE(bytes.find("\x1b[1;31;40mSysop has exited to DOS ...\x1b[0m"), std::string::npos);
  // Centred: (80 - 29) / 2 = 25, two line breaks below the cleared top.
  EXPECT_NE(bytes.find("\x1b[3;25f\x1b[1;36;40mI'm back. Thanks for waiting!\x1b[0m"),
            std::string::npos);
  EXPECT_EQ(RowText(2, 5, 13), "SCORE 120");
  EXPECT_EQ(At(2, 5), before[80 + 4]);
  EXPECT_EQ(door.cursor.CursorRow, 12);
  EXPECT_EQ(door.cursor.CursorColumn, 30);
  EXPECT_EQ(door.session.TimeAdjustMinutes, 0);
}

}  // namespace
