// The two press-ENTER prompts: the exact bytes the caller receives, what
// ends them, and where the tracked cursor stands afterwards.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/input.h"
#include "platform/keys.h"
#include "support/input_fixture.h"

namespace {

using platform::PcKey;

const std::string E = "\x1b";
// CLREOL at row 23, column 1 on black, for a remote caller: the position,
// the clear in bright white on black, and the position once more.
const std::string kClearRow23 =
    E + "[23;1f" + E + "[0m" + E + "[1;37;40m" + E + "[0K" + E + "[23;1f" + E + "[0m";

class PressEnterTest : public testsupport::InputFixture {
 protected:
  PressEnterTest() {
    door.cursor.CursorRow = 10;
    door.cursor.CursorColumn = 5;
  }
};

TEST_F(PressEnterTest, AnsiPromptBlinksEnterOnRow23AndClearsItAfterwards) {
  keys.PressText("ab\r");
  const doorkit::InputResult typed = doorkit::PressEnter(door.screen, door.keys);
  // " Press (ENTER) to Continue " has 27 visible characters: column 26.
  const std::string prompt = E + "[23;26f" + E + "[1;31;40m Press (" + E + "[0m" + E +
                             "[1;37;40m" + E + "[5;37;40mENTER" + E + "[0m" + E +
                             "[1;31;40m) to Continue " + E + "[0m";
  // The empty prompt of the input at the column after the text; nothing is
  // echoed and ENTER gives no line break.
  const std::string input = E + "[23;53f" + E + "[0m";
  EXPECT_EQ(CallerBytes(), kClearRow23 + prompt + input + kClearRow23);
  EXPECT_EQ(typed.InputText, "ab");
  EXPECT_FALSE(door.input.SkipInputNewline);
  EXPECT_EQ(door.cursor.CursorRow, 10);
  EXPECT_EQ(door.cursor.CursorColumn, 5);
}

TEST_F(PressEnterTest, PlainPromptOnTheNextLineAfter27Blanks) {
  SetFlags(false, false, true);
  keys.PressText("\r");
  const doorkit::InputResult typed = doorkit::PressEnter(door.screen, door.keys);
  EXPECT_EQ(CallerBytes(), "\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
  EXPECT_EQ(door.cursor.CursorRow, 11);
}

TEST_F(PressEnterTest, OnRow23TheLineMovesUpFirst) {
  SetFlags(false, false, true);
  door.cursor.CursorRow = 23;
  keys.PressText("\r");
  const doorkit::InputResult typed = doorkit::PressEnter(door.screen, door.keys);
  // One line break on the last row, and the caller's screen one more.
  EXPECT_EQ(CallerBytes(), "\r\n\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ");
}

TEST_F(PressEnterTest, AnsiContinueOrExitTakesOneKeyUnechoed) {
  keys.PressText("ex");
  const doorkit::InputResult typed = doorkit::PressEnterOrExit(door.screen, door.keys);
  // " Press (ENTER) to Continue or (E) to Exit " has 42 visible characters:
  // column 19.
  const std::string prompt = E + "[23;19f" + E + "[1;31;40m Press (" + E + "[0m" + E +
                             "[1;37;40m" + E + "[5;37;40mENTER" + E + "[0m" + E +
                             "[1;31;40m) to Continue or (" + E + "[0m" + E + "[1;37;40m" + E +
                             "[5;37;40mE" + E + "[0m" + E + "[1;31;40m) to Exit " + E + "[0m";
  const std::string input = E + "[23;61f" + E + "[0m";
  EXPECT_EQ(CallerBytes(), kClearRow23 + prompt + input + kClearRow23);
  EXPECT_EQ(typed.InputText, "e");
  EXPECT_FALSE(keys.Empty());
  // The row was cleared (which moved the caller's cursor) before the
  // position was remembered.
  EXPECT_EQ(door.cursor.CursorRow, 23);
  EXPECT_EQ(door.cursor.CursorColumn, 1);
}

TEST_F(PressEnterTest, ContinueOrExitOnRow23MovesUpInsteadOfClearing) {
  door.cursor.CursorRow = 23;
  door.cursor.CursorColumn = 7;
  keys.PressText("\r");
  const doorkit::InputResult typed = doorkit::PressEnterOrExit(door.screen, door.keys);
  const std::string bytes = CallerBytes();
  // The line break (one more past the last row), then straight to the prompt.
  EXPECT_EQ(bytes.substr(0, 4 + 8), "\r\n\r\n" + E + "[23;19f");
  EXPECT_EQ(typed.InputText, "");
  EXPECT_EQ(door.cursor.CursorRow, 23);
  EXPECT_EQ(door.cursor.CursorColumn, 1);
}

}  // namespace
