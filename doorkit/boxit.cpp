#include "doorkit/boxit.h"

#include <algorithm>
#include <utility>

#include "doorkit/display.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

// The frame pieces of a box style, as CP437 codes.
struct FramePieces {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, beforeTitle,
      afterTitle;
};

constexpr FramePieces PiecesOf(BoxFrame style) {
  switch (style) {
    case BoxFrame::kSingle: return {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4', '\xB4', '\xC3'};
    case BoxFrame::kDouble: return {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD', '\xB5', '\xC6'};
    case BoxFrame::kDoubleSides:
      return {'\xD6', '\xB7', '\xD3', '\xBD', '\xBA', '\xC4', '\xB4', '\xC3'};
    case BoxFrame::kDoubleEdges:
      return {'\xD5', '\xB8', '\xD4', '\xBE', '\xB3', '\xCD', '\xB5', '\xC6'};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

// `count` copies of a character; none for a count below 1.
std::string Run(int count, char c) { return std::string(std::max(count, 0), c); }

// One piece of a box through the positioned output, without markup; row
// and column 0 continue where the last piece ended.
void Piece(const Screen& screen, std::string text, int foreground, int background, int row,
           int column) {
  ShowText(screen, {.text = std::move(text), .foreground = foreground, .background = background,
                    .row = row, .column = column});
}

// The shadow colour of what was read: a bright foreground in its dark form,
// anything else dark grey.
int ShadowForeground(std::uint8_t lastAttribute) {
  const int darker = platform::Foreground(lastAttribute) - 8;
  return darker >= 1 ? darker : kDarkGrey;
}

// Shows the cells of a row from `first` to `last` again, read back from the
// local console, on the shadow colour. Cells off the screen are skipped, and
// so are the status-line rows, which the door's output never writes.
void ShadowRun(const Screen& screen, int row, int first, int last, int shadowColour) {
  if (row < 1 || row > kLastWindowRow) return;
  first = std::max(first, 1);
  last = std::min(last, platform::kScreenColumns);
  if (first > last) return;
  std::string characters;
  std::uint8_t lastAttribute = 0;
  for (int column = first; column <= last; ++column) {
    platform::Cell cell = screen.console.screen().At(row, column);
    characters += static_cast<char>(cell.ch);
    lastAttribute = cell.attr;
  }
  Piece(screen, characters, ShadowForeground(lastAttribute), shadowColour, row, first);
}

// The top edge, with the title centred on it when there is one.
void TopEdge(const Screen& screen, int top, int left, int width, const FramePieces& p,
             const BoxStyle& box, const std::string& title) {
  if (title.empty()) {
    Piece(screen, p.topLeft + Run(width, p.horizontal) + p.topRight, box.frameForeground,
          box.frameBackground, top, left);
    return;
  }
  const std::string padded = " " + title + " ";
  const int spare = width - static_cast<int>(padded.size());
  const int side = spare / 2 - 1;
  const int rightSide = (spare % 2 != 0) ? side + 1 : side;
  Piece(screen, p.topLeft + Run(side, p.horizontal) + p.beforeTitle, box.frameForeground,
        box.frameBackground, top, left);
  Piece(screen, padded, box.titleForeground, box.titleBackground, 0, 0);
  Piece(screen, p.afterTitle + Run(rightSide, p.horizontal) + p.topRight, box.frameForeground,
        box.frameBackground, 0, 0);
}

}  // namespace

void BOXIT(const Screen& screen, int top, int left, int bottom, int right, const BoxStyle& box) {
  const FramePieces p = PiecesOf(box.style);
  const int width = right - left - 1;
  const bool filled = box.fillForeground != 0 || box.fillBackground != 0;
  const bool shadow = box.shadowColour >= 0 && box.shadowColour <= 7;
  const std::string title =
      static_cast<int>(box.title.size()) > width - 4 ? std::string() : box.title;

  TopEdge(screen, top, left, width, p, box, title);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    Piece(screen, std::string(1, p.vertical), box.frameForeground, box.frameBackground, row, left);
    if (filled) {
      Piece(screen, Run(width, static_cast<char>(box.fillCharacter)), box.fillForeground,
            box.fillBackground, 0, 0);
    }
    Piece(screen, std::string(1, p.vertical), box.frameForeground, box.frameBackground, row,
          right);
    if (shadow) ShadowRun(screen, row, right + 1, right + 2, box.shadowColour);
  }
  Piece(screen, p.bottomLeft + Run(width, p.horizontal) + p.bottomRight, box.frameForeground,
        box.frameBackground, bottom, left);
  if (shadow) {
    ShadowRun(screen, bottom, right + 1, right + 2, box.shadowColour);
    ShadowRun(screen, bottom + 1, left + 2, right + 2, box.shadowColour);
  }
  if (filled) {
    screen.console.screen().SetTextAttribute(
        platform::Attribute(box.fillForeground, box.fillBackground));
  }
}

}  // namespace doorkit
