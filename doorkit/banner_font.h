// The door's own 8 x 8 font for large banner letters: printable ASCII,
// codes 32 to 126. Each glyph is 8 rows from the top; in a row, bit 7 is
// the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace doorkit {

using BannerGlyph = std::array<std::uint8_t, 8>;

// The glyph of a character; a blank for codes outside 32 to 126.
BannerGlyph BannerGlyphOf(std::uint8_t code);

}  // namespace doorkit
