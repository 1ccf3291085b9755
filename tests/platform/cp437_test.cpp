/*
 * Checks the conversions between code page 437 bytes and Unicode. Printable bytes are compared
 * with the C library's IBM437 converter, and control bytes with the PC graphics they show. UTF-8
 * encoding is checked at each length's limits, and typed characters are mapped back to a byte or
 * to none.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// Converts one byte from IBM437 with the C library's converter, an
// independent source for the printable part of the code page.
char32_t IconvIbm437(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  // 0xFFFFFFFF is never a code point, so if the converter is missing the comparison fails instead
  // of passing.
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Eight bytes less four left means exactly one UTF-32 unit was written.
  if (done == static_cast<size_t>(-1) || outLeft != 4) return 0xFFFFFFFF;
  // Assembled little-endian. out[3] is widened before the 24-bit shift, because a byte of 0x80 or
  // more shifted as an int would overflow.
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

TEST(Cp437, PrintableBytesMatchTheCLibrarysIbm437) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;  // a control to iconv, the house glyph here
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(b)), IconvIbm437(static_cast<std::uint8_t>(b)))
        << "byte 0x" << std::hex << b;
  }
}

TEST(Cp437, ControlCodesShowTheirPcGraphics) {
  struct Case {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'},
      {0x04, U'\u2666'}, {0x05, U'\u2663'}, {0x06, U'\u2660'}, {0x07, U'\u2022'},
      {0x0D, U'\u266A'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'},
      {0x14, U'\u00B6'}, {0x15, U'\u00A7'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
      {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'},
      {0x7F, U'\u2302'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte 0x" << std::hex << int(c.byte);
  }
}

TEST(Cp437, GlyphsAsUtf8) {
  EXPECT_EQ(Cp437GlyphUtf8('A'), "A");
  // Byte 0x00 shows as a blank rather than a graphic.
  EXPECT_EQ(Cp437GlyphUtf8(0x00), " ");
  EXPECT_EQ(Cp437GlyphUtf8(0x82), "\xC3\xA9");      // e acute
  EXPECT_EQ(Cp437GlyphUtf8(0xC9), "\xE2\x95\x94");  // double top-left corner
  EXPECT_EQ(Cp437GlyphUtf8(0xDB), "\xE2\x96\x88");  // full block
}

// Each length of UTF-8 at its limits: one byte to U+007F, two to U+07FF,
// three to U+FFFF, four beyond.
TEST(Cp437, CodePointsAsUtf8) {
  struct Case {
    char32_t codePoint;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2554, "\xE2\x95\x94"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // The leading "x" checks that AppendUtf8 appends rather than replaces.
    std::string out = "x";
    AppendUtf8(out, c.codePoint);
    EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

TEST(Cp437, TypedCharactersBackToBytes) {
  struct Case {
    char32_t typed;
    int byte;  // -1: none
  };
  // U+263A gives no byte even though byte 0x01 shows it, so the PC graphics of control bytes do
  // not map back. U+00A0 maps to 0xFF.
  const Case cases[] = {
      {U'a', 'a'},       {U'~', '~'},        {U'\u00E9', 0x82}, {U'\u00C7', 0x80},
      {U'\u00DF', 0xE1}, {U'\u00A0', 0xFF},  {U'\u2502', 0xB3}, {U'\u20AC', -1},
      {U'\u263A', -1},   {U'\u4E2D', -1},
  };
  for (const Case& c : cases) {
    auto got = UnicodeToCp437(c.typed);
    if (c.byte < 0) {
      EXPECT_FALSE(got.has_value()) << "U+" << std::hex << unsigned(c.typed);
    } else {
      ASSERT_TRUE(got.has_value()) << "U+" << std::hex << unsigned(c.typed);
      EXPECT_EQ(*got, c.byte);
    }
  }
}

}  // namespace
}  // namespace platform
