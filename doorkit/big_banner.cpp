/*
 * Draws text as large letters. Each character's 8 x 8 glyph becomes an 8-column block, and each
 * set bit becomes one cell of the fill character. DrawErrorBanner uses this for the blinking
 * banner and then refreshes the console.
 */
#include "doorkit/big_banner.h"

#include "doorkit/banner_font.h"

namespace doorkit {

namespace {

constexpr std::uint8_t kBannerAttribute = 207;  // blinking bright white on red
constexpr std::uint8_t kFullBlock = 219;

}  // namespace

void BigBanner(platform::ScreenModel& screen, std::string_view text, std::string_view fill,
               int row, int column, std::uint8_t attribute) {
  // Only the first character of fill counts.
  const std::uint8_t fillChar = fill.empty() ? kFullBlock : static_cast<std::uint8_t>(fill[0]);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const BannerGlyph glyph = BannerGlyphOf(static_cast<std::uint8_t>(text[i]));
    // Letters touch with no gap: from column 20, the third letter starts at 36.
    const int left = column + static_cast<int>(i) * 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // x = 0 tests bit 7, so the leftmost pixel lands in the block's first column.
        if (!(glyph[y] & (0x80 >> x))) continue;
        const int r = row + y, c = left + x;
        // Pixels off the screen are skipped one by one, so a letter can be cut part way.
        if (r < 1 || r > platform::kScreenRows || c < 1 || c > platform::kScreenColumns) continue;
        screen.Put(r, c, platform::Cell{fillChar, attribute});
      }
    }
  }
}

void DrawErrorBanner(platform::LocalConsole& console) {
  BigBanner(console.screen(), "ERROR!", "#", 8, 20, kBannerAttribute);
  console.Refresh();
}

}  // namespace doorkit
