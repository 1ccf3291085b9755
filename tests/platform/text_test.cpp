// The shared text rules: number text, leading numbers, rounding, trimming,
// case and the comma-separated write form.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text_lines.h"

namespace {

using platform::WriteItem;

// The cases show that NumberText puts a blank where a minus sign would go, so zero and positive
// values are one character wider than their digits: 25 gives " 25" (three characters), while -3
// gives "-3".
TEST(NumberTextTest, BlankBeforeNumbersThatAreNotNegative) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {25, " 25"}, {-3, "-3"}, {0, " 0"}, {17, " 17"}, {1234, " 1234"}, {-32768, "-32768"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::NumberText(c.value), c.text) << c.value;
}

TEST(NumberTextTest, SinglePrecisionValues) {
  struct Case {
    float value;
    const char* text;
  };
  // Each expected text keeps at most seven significant digits, drops trailing zeros and the zero
  // before the point; for example, 20/3 held as a float is 6.6666665…, and seven digits round that
  // to "6.666667".
  const Case cases[] = {
      {33.33f, " 33.33"},          // the average of 100 points in 3 rounds
      {66.66f, " 66.66"},
      {0.0f, " 0"},                // no point for a whole number
      {5.0f, " 5"},
      {100.0f, " 100"},            // zeros before the point stay
      {-2.5f, "-2.5"},
      {6.5f, " 6.5"},              // no trailing zeros
      {1.0f / 3.0f, " .3333333"},  // seven significant digits, no zero before the point
      {20.0f / 3.0f, " 6.666667"}, // the seventh digit rounded
      {1234567.0f, " 1234567"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SingleNumberText(c.value), c.text) << c.text;
}

TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  };
  // The expected values show that blanks before the number are skipped but a tab is not ("\t5"
  // reads 0), a sign must touch its digits ("- 5" reads 0), and reading stops at the first
  // character that cannot extend the number ("12.5.3" reads 12.5; "3,4" reads 3).
  const Case cases[] = {
      {"25", 25},        {"  12abc", 12},    {"-3", -3},       {"+4", 4},
      {".5", 0.5},       {"-.25", -0.25},    {"5.", 5},        {"12.5.3", 12.5},
      {"6.66", 6.66},    {" 0042", 42},      {"3,4", 3},       {"1 2", 1},
      {"abc", 0},        {"", 0},            {"   ", 0},       {"-", 0},
      {".", 0},          {"\"03\"", 0},      {"\t5", 0},       {" 17    ", 17},
      {"- 5", 0},        {"940317", 940317},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(platform::LeadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(LeadingNumberTest, IntegerDropsTheFraction) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  // The fraction is cut toward zero, so -12.9 gives -12 and not -13; 2147483648 shows that the
  // result is not held to 32 bits.
  const Case cases[] = {
      {"12.9", 12}, {"-12.9", -12}, {" 7x", 7}, {"", 0}, {" 05", 5}, {"2147483648", 2147483648},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LeadingInteger(c.text), c.value) << c.text;
}

TEST(LeadingNumberTest, IntegerTooLargeIsOverflow) {
  // The call must throw: reaching FAIL means no error came, and the catch expects code 6 for a
  // value beyond the integer range.
  try {
    platform::LeadingInteger("99999999999999999999999");
    FAIL() << "no error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 6);
  }
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int64_t rounded;
  };
  // Only exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4, 39.5 and 40.5 both give
  // 40), negatives mirror the positives, and other values go to the nearest integer (2.6 gives 3).
  const Case cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7.0, 7}, {39.5, 40}, {40.5, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(TrimTest, RemovesBlanksOnly) {
  struct Case {
    const char* text;
    const char* both;
    const char* left;
    const char* right;
  };
  // Only the blank is trimmed: the tab case comes back unchanged from all three calls, and an
  // all-blank text becomes empty.
  const Case cases[] = {
      {"  John Smith  ", "John Smith", "John Smith  ", "  John Smith"},
      {"", "", "", ""},
      {"    ", "", "", ""},
      {"\tA\t", "\tA\t", "\tA\t", "\tA\t"},
      {"A", "A", "A", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Trim(c.text), c.both) << '"' << c.text << '"';
    EXPECT_EQ(platform::TrimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(platform::TrimRight(c.text), c.right) << '"' << c.text << '"';
  }
}

// Every control character and DEL becomes "?", so that no escape sequence
// in a name reaches a terminal; the PC letters 128 to 255 stay, and so does
// the length.
TEST(SafeNameTest, ControlCharactersBecomeVisibleAndPcLettersStay) {
  struct Case {
    const char* what;
    std::string name;
    std::string safe;
  };
  // Bytes 0x9b and 0x9d are at or above 128, so they stay like the PC letters; the NUL case is
  // built with an explicit length of 6 so that the NUL byte is kept in the name instead of ending
  // the literal.
  const Case cases[] = {
      {"a plain name", "Ada Lovelace", "Ada Lovelace"},
      {"a clipboard write", "A\x1b]52;c;aGk=\x07", "A?]52;c;aGk=?"},
      {"a screen clear", "\x1b[2J\x1b[H", "?[2J?[H"},
      {"NUL, Ctrl-Z and DEL", std::string("a\0b\x1a" "c\x7f", 6), "a?b?c?"},
      {"the lowest and highest control", std::string("\x01\x1f"), "??"},
      {"PC letters and line drawing", "Jos\x82 M\x81ller \xc4\xff", "Jos\x82 M\x81ller \xc4\xff"},
      {"the bytes a caller's terminal might take as C1", "\x9b\x9d", "\x9b\x9d"},
      {"blanks stay", "  Ann  ", "  Ann  "},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SafeName(c.name), c.safe) << c.what;
}

TEST(CaseTest, OnlyLettersAToZChange) {
  EXPECT_EQ(platform::UpperCase("qlexor.dic /fd 123"), "QLEXOR.DIC /FD 123");
  EXPECT_EQ(platform::LowerCase("QLEXOR.Dic"), "qlexor.dic");
  // PC character set letters (0x84 a-umlaut, 0x8E A-umlaut) stay as they are.
  EXPECT_EQ(platform::UpperCase("\x84z"), "\x84Z");
  EXPECT_EQ(platform::LowerCase("\x8E" "Z"), "\x8E" "z");
  // These four characters sit just outside the letter ranges (@ before A, [ after Z, ` before a, {
  // after z), so a range check that is off by one would change them.
  EXPECT_EQ(platform::UpperCase("`{@["), "`{@[");
}

TEST(WriteFormTest, Numbers) {
  struct Case {
    double value;
    const char* text;
  };
  // Unlike NumberText, there is no blank before a non-negative number; -0.0 gives "0", and 0.5
  // gives ".5" with no zero before the point.
  const Case cases[] = {
      {0, "0"},      {151, "151"},   {6.66, "6.66"}, {3.33, "3.33"}, {-2.5, "-2.5"},
      {32767, "32767"}, {1234.5, "1234.5"}, {-0.0, "0"}, {-7, "-7"}, {0.5, ".5"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::WriteFormNumber(c.value), c.text) << c.text;
}

TEST(WriteFormTest, Lines) {
  struct Case {
    std::vector<WriteItem> items;
    const char* line;
  };
  // Strings are quoted and numbers bare, joined by commas; a comma inside quotes stays, a double
  // quote inside becomes an apostrophe, and no items give an empty line.
  const Case cases[] = {
      {{std::string("03")}, "\"03\""},
      {{std::string("No One")}, "\"No One\""},
      {{0.0}, "0"},
      {{std::string("03"), std::string("No One"), 0.0}, "\"03\",\"No One\",0"},
      {{std::string("Ann                 "), 6.66, 3.0}, "\"Ann                 \",6.66,3"},
      {{std::string("Smith, John"), 151.0}, "\"Smith, John\",151"},
      {{std::string("Say \"Hi\"")}, "\"Say 'Hi'\""},
      {{std::string("")}, "\"\""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::WriteFormLine(c.items), c.line);
}

TEST(WriteFormTest, LinesReadBackItemByItem) {
  // Each line ends in CR LF as TextLines reads them; O"Brien comes back as O'Brien because the
  // write form changed the quote, and the blanks inside quotes survive the read.
  const std::string text =
      platform::WriteFormLine({std::string("Smith, John"), 151.0, 6.66}) + "\r\n" +
      platform::WriteFormLine({std::string("O\"Brien"), -2.5}) + "\r\n" +
      platform::WriteFormLine({std::string("  padded  "), 0.5}) + "\r\n";
  platform::TextLines lines(text);
  EXPECT_EQ(lines.ReadItem(), "Smith, John");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 151);
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 6.66);
  EXPECT_EQ(lines.ReadItem(), "O'Brien");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), -2.5);
  EXPECT_EQ(lines.ReadItem(), "  padded  ");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 0.5);
  // AtEnd is true only once the last item of the last line has been taken.
  EXPECT_TRUE(lines.AtEnd());
}

}  // namespace
