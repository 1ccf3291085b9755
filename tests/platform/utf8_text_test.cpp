// The PC character set for a caller on a UTF-8 terminal, and what he types
// back, without a terminal: split characters, malformed input.
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp437ToUtf8, PcCharactersBecomeTheirGlyphsAndControlsStay) {
  // Box corners, a full block, the a-umlaut and the pi of the PC set.
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb\xdb\x84\xe3"), "\u2554\u2550\u2557\u2588\u00e4\u03c0");
  // ESC sequences, CR LF, the bell, BS and 0 go as they are (no PC graphics).
  const std::string controls = std::string("\x1b[1;33;40m\r\n\x07\x08", 14) + std::string(1, '\0');
  EXPECT_EQ(Cp437ToUtf8(controls), controls);
  EXPECT_EQ(Cp437ToUtf8("\xff"), "\u00a0");
}

TEST(Utf8ToCp437, TypedCharactersComeBackAsPcBytes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Ascii", "q1 \r", "q1 \r"},
      {"TwoBytes", "\u00e4\u00e9", "\x84\x82"},
      {"ThreeBytes", "\u2592\u03c0", "\xb1\xe3"},
      {"NoPcForm", "\u20ac\U0001F600x", "x"},  // the euro sign and an emoji: nothing
      {"ControlsPass", "\x1b[A\x08", "\x1b[A\x08"},
      {"StrayContinuation", "\x80" "a", "a"},
      {"BrokenCharacterThenAscii", "\xc3" "b", "b"},
      {"OverlongForm", "\xc1\xa1" "c", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string whole, split;
    Utf8ToCp437 atOnce, oneByOne;
    atOnce.Push(c.in, whole);
    for (char byte : c.in) oneByOne.Push(static_cast<std::uint8_t>(byte), split);
    EXPECT_EQ(whole, c.out);
    EXPECT_EQ(split, c.out);
  }
}

TEST(Utf8ToCp437, ACharacterSplitAcrossReadsWaits) {
  Utf8ToCp437 decoder;
  std::string out;
  decoder.Push("\xe2\x96", out);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(decoder.Pending());
  decoder.Push("\x88", out);
  EXPECT_EQ(out, "\xdb");
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace platform
