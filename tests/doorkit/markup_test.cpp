// The markup rules alone: prefix removal in the visible form, the stretch
// loop over the coloured form, the blink rule and centring.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/display.h"
#include "support/door_fixture.h"

namespace {

// The escape character that opens every ANSI sequence in the expected strings.
const std::string E = "\x1b";

// One input for RemoveMarkupPrefixes and the visible text it must give; `name` becomes the test's
// name through the lambda closing the instantiation.
struct PrefixCase {
  const char* name;
  std::string text, visible;
};

class PrefixRemoval : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixRemoval, DropsPrefixesWithTheirCodeCharacter) {
  EXPECT_EQ(doorkit::RemoveMarkupPrefixes(GetParam().text), GetParam().visible);
}

// A '*' or '%' drops only together with the code character right after it, and a prefix pair such
// as "*%" drops whole; the closing code stays, so "a*@b@" becomes "ab@". In "**@x" only the second
// star drops.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefixRemoval,
    ::testing::Values(PrefixCase{"PlainTextStays", "no markup", "no markup"},
                      PrefixCase{"ArithmeticSignsStay", "5 * 3 = 15 %", "5 * 3 = 15 %"},
                      PrefixCase{"PercentDropsWithItsCode", "(%}ENTER})", "(ENTER})"},
                      PrefixCase{"StarDropsWithItsCode", "a*@b@", "ab@"},
                      PrefixCase{"StarPercentDropWithTheirCode", "a*%@b@c", "ab@c"},
                      PrefixCase{"PercentStarDropWithTheirCode", "a%*^b^", "ab^"},
                      PrefixCase{"PrefixAndCodeAloneLeaveNothing", "*@", ""},
                      PrefixCase{"OnlyTheStarBeforeTheCodeDrops", "**@x", "*x"},
                      PrefixCase{"PrefixesBeforeLettersStay", "*a%b", "*a%b"},
                      PrefixCase{"TildeAndBacktickCodes", "%~x~ and *`y`", "x~ and y`"}),
    [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

// Code characters map to colours 9 to 15; prefixes, letters and other punctuation give -1.
TEST(MarkupColour, CodeCharactersAndTheirColours) {
  EXPECT_EQ(doorkit::MarkupColour('@'), 11);
  EXPECT_EQ(doorkit::MarkupColour('^'), 12);
  EXPECT_EQ(doorkit::MarkupColour('|'), 13);
  EXPECT_EQ(doorkit::MarkupColour('{'), 14);
  EXPECT_EQ(doorkit::MarkupColour('}'), 15);
  EXPECT_EQ(doorkit::MarkupColour('~'), 9);
  EXPECT_EQ(doorkit::MarkupColour('`'), 10);
  for (char c : {'*', '%', 'a', ' ', '[', ']', '#'}) EXPECT_EQ(doorkit::MarkupColour(c), -1);
}

// For colours 0 to 7 the leading 0 of the sequence becomes 5 and the rest is kept, so colour 2
// turns "[0;32;41m" into "[5;32;41m".
TEST(BlinkRule, NormalColourGetsIntensityDigitFive) {
  EXPECT_EQ(doorkit::Blinking(E + "[0;32;41mgo", 2), E + "[5;32;41mgo");
  EXPECT_EQ(doorkit::Blinking(E + "[0;30;40m", 0), E + "[5;30;40m");
}

// With 14 or 16 the original "1;" sequence stays first and a copy with 5 in place of 1 follows it.
TEST(BlinkRule, BrightColourKeepsItsBoldSequenceFirst) {
  EXPECT_EQ(doorkit::Blinking(E + "[1;33;44mgo", 14), E + "[1;33;44m" + E + "[5;33;44mgo");
  EXPECT_EQ(doorkit::Blinking(E + "[1;37;40m", 16), E + "[1;37;40m" + E + "[5;37;40m");
}

// (80 - length) / 2, truncated and never below 1: 5 gives 37 and 79 gives 1. A length above 80
// returns the second argument instead.
TEST(Centring, ColumnForVisibleLengths) {
  EXPECT_EQ(doorkit::CentredColumn(0, 9), 40);
  EXPECT_EQ(doorkit::CentredColumn(5, 9), 37);
  EXPECT_EQ(doorkit::CentredColumn(77, 9), 1);
  EXPECT_EQ(doorkit::CentredColumn(78, 9), 1);
  EXPECT_EQ(doorkit::CentredColumn(79, 9), 1);
  EXPECT_EQ(doorkit::CentredColumn(80, 9), 1);
  EXPECT_EQ(doorkit::CentredColumn(81, 9), 9);
}

// Only letters change case; braces and digits stay, and kAsGiven leaves the text as it is.
TEST(CaseMode, LettersOnly) {
  std::string text = "ab{Z}9";
  doorkit::ApplyCase(text, doorkit::CaseMode::kCapitals);
  EXPECT_EQ(text, "AB{Z}9");
  doorkit::ApplyCase(text, doorkit::CaseMode::kSmallLetters);
  EXPECT_EQ(text, "ab{z}9");
  doorkit::ApplyCase(text, doorkit::CaseMode::kAsGiven);
  EXPECT_EQ(text, "ab{z}9");
}

class StretchLoop : public testsupport::DoorFixture {
 protected:
  // The coloured and visible forms of `text` in 7 on 1 after the markup.
  std::pair<std::string, std::string> Forms(const std::string& text, bool blink = false) {
    // The base colour 7 on 1 leads the coloured form; every stretch closes by resetting and
    // repeating this sequence.
    std::string coloured = E + "[0;37;44m" + text;
    std::string visible = doorkit::RemoveMarkupPrefixes(text);
    // ApplyMarkup rewrites `coloured` in place and is also handed the visible form; both are
    // returned so each test can check what the caller would see and what would be sent.
    doorkit::ApplyMarkup(door.screen, coloured, visible, 7, 1, blink);
    return {coloured, visible};
  }
};

// Each stretch opens with a reset and its colour in bright on the base background: '~' gives 9
// ("1;34") and '|' gives 13 ("1;35").
TEST_F(StretchLoop, TwoStretchesOfDifferentColours) {
  auto [coloured, visible] = Forms("~a~b|c|");
  EXPECT_EQ(visible, "abc");
  EXPECT_EQ(coloured, E + "[0;37;44m" + E + "[0m" + E + "[1;34;44ma" + E + "[0m" + E +
                          "[0;37;44mb" + E + "[0m" + E + "[1;35;44mc" + E + "[0m" + E +
                          "[0;37;44m");
}

// Closing the inner pair returns to the base colour 7 and not to red, so "c" is shown in 7 on 1.
TEST_F(StretchLoop, StretchInsideAStretch) {
  // "^a`b`c^": the red stretch holds "a`b`c"; its inner pair is found next.
  auto [coloured, visible] = Forms("^a`b`c^");
  EXPECT_EQ(visible, "abc");
  EXPECT_EQ(coloured, E + "[0;37;44m" + E + "[0m" + E + "[1;31;44ma" + E + "[0m" + E +
                          "[1;32;44mb" + E + "[0m" + E + "[0;37;44mc" + E + "[0m" + E +
                          "[0;37;44m");
}

// The third '{' has no partner, so it stays in both forms after the base colour.
TEST_F(StretchLoop, UnmatchedCodeAfterAPairStaysInBothForms) {
  auto [coloured, visible] = Forms("{x{ y{");
  EXPECT_EQ(visible, "x y{");
  EXPECT_EQ(coloured, E + "[0;37;44m" + E + "[0m" + E + "[1;33;44mx" + E + "[0m" + E +
                          "[0;37;44m y{");
}

// The '*' prefix makes the '}' stretch dark: it opens with "0;37;44", not the bright "1;37;44".
TEST_F(StretchLoop, DarkStretch) {
  auto [coloured, visible] = Forms("*}w}");
  EXPECT_EQ(visible, "w");
  EXPECT_EQ(coloured, E + "[0;37;44m" + E + "[0m" + E + "[0;37;44mw" + E + "[0m" + E +
                          "[0;37;44m");
}

}  // namespace
