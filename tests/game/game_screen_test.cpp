// The game's texts: each in the style its call gives, whatever was shown
// before it, with markup and one line break after it; the colours of the
// last one for the idle notice.
#include "game/game_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/door_fixture.h"

namespace {

const std::string E = "\x1b";

class GameText : public testsupport::DoorFixture {
 protected:
  game::GameScreen screen{door.screen};
};

// Expected bytes worked out from the output rules: ESC "[" row ";" column
// "f", the colour parts, the text, ESC "[0m", then the line break.
TEST_F(GameText, EachTextInTheStyleItsCallGives) {
  // A bright blinking colour gets its parts twice, the copy's intensity 5.
  screen.ShowAt(4, 6, "abc", {.foreground = 14, .background = 2, .blink = true});
  EXPECT_EQ(CallerBytes(), E + "[4;6f" + E + "[1;33;42m" + E + "[5;33;42mabc" + E + "[0m\r\n");
  ClearCallerBytes();
  // The next text neither blinks nor keeps the colours: it has its own.
  screen.ShowAt(9, 2, "de", {.foreground = 7, .background = 1});
  EXPECT_EQ(CallerBytes(), E + "[9;2f" + E + "[0;37;44mde" + E + "[0m\r\n");
  ClearCallerBytes();
  // Markup is interpreted: "~" is light blue on the text's background.
  screen.ShowAt(3, 1, "a~b~", {.foreground = 7, .background = 1});
  EXPECT_EQ(CallerBytes(), E + "[3;1f" + E + "[0;37;44ma" + E + "[0m" + E + "[1;34;44mb" + E +
                               "[0m" + E + "[0;37;44m" + E + "[0m\r\n");
  ClearCallerBytes();
  // Centred: (80 - 5) / 2 = 37.
  screen.ShowCentred(12, "Hello", {.foreground = 0, .background = 3});
  EXPECT_EQ(CallerBytes(), E + "[12;37f" + E + "[0;30;46mHello" + E + "[0m\r\n");
}

TEST_F(GameText, TheIdleNoticeTakesTheColoursOfTheLastTextSteady) {
  screen.ShowAt(11, 34, "Press ENTER", {.foreground = 4, .background = 7, .blink = true});
  ClearCallerBytes();
  // Where the line break left the cursor: row 12, column 1.
  screen.ShowInLastColours("Idle");
  EXPECT_EQ(CallerBytes(), E + "[12;1f" + E + "[0;31;47mIdle" + E + "[0m\r\n");
}

}  // namespace
