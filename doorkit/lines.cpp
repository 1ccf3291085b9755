#include "doorkit/lines.h"

#include <algorithm>
#include <utility>

#include "doorkit/display.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

constexpr char kSingleHorizontal = '\xC4', kDoubleHorizontal = '\xCD';
constexpr char kSingleVertical = '\xB3', kDoubleVertical = '\xBA';
// A line starts above the window's last row.
constexpr int kLastLineRow = kLastWindowRow - 1;

// The pieces of a line: its character and the two end caps (none: 0).
struct LinePieces {
  char first, line, last;
};

// The pieces of both directions of a line.
struct LineShape {
  LinePieces across, down;
};

// The line and its caps by end caps and weight, as the tables give them.
LineShape ShapeOf(EndCaps endCaps, LineWeight weight) {
  const bool heavy = weight == LineWeight::kDouble;
  if (endCaps == EndCaps::kNone) {
    return heavy ? LineShape{{0, kDoubleHorizontal, 0}, {0, kDoubleVertical, 0}}
                 : LineShape{{0, kSingleHorizontal, 0}, {0, kSingleVertical, 0}};
  }
  if (endCaps == EndCaps::kOnSingleFrame && heavy) {
    return {{'\xC6', kDoubleHorizontal, '\xB5'}, {'\xD2', kDoubleVertical, '\xD0'}};
  }
  if (endCaps == EndCaps::kOnDoubleFrame && !heavy) {
    return {{'\xC7', kSingleHorizontal, '\xB6'}, {'\xD1', kSingleVertical, '\xCF'}};
  }
  if (endCaps == EndCaps::kOnDoubleFrame && heavy) {
    return {{'\xCC', kDoubleHorizontal, '\xB9'}, {'\xCB', kDoubleVertical, '\xCA'}};
  }
  // Any other pair: single caps on a single line.
  return {{'\xC3', kSingleHorizontal, '\xB4'}, {'\xC2', kSingleVertical, '\xC1'}};
}

// The character a line puts on a cell: a crossing where the cell already
// holds a line of the other direction, else the line itself.
char Crossing(char line, std::uint8_t existing) {
  const bool horizontal = line == kSingleHorizontal || line == kDoubleHorizontal;
  const bool lineDouble = line == kDoubleHorizontal || line == kDoubleVertical;
  const std::uint8_t singleAcross = horizontal ? 0xB3 : 0xC4;
  const std::uint8_t doubleAcross = horizontal ? 0xBA : 0xCD;
  if (existing != singleAcross && existing != doubleAcross) return line;
  const bool acrossDouble = existing == doubleAcross;
  if (!lineDouble && !acrossDouble) return '\xC5';  // single over single
  if (lineDouble && acrossDouble) return '\xCE';    // double over double
  // One double, one single: the double stroke runs across (216) or down (215).
  const bool doubleRunsAcross = horizontal ? lineDouble : acrossDouble;
  return doubleRunsAcross ? '\xD8' : '\xD7';
}

// The line's characters over the cells it passes, caps at its ends.
std::string BuildLine(const Screen& screen, const LinePieces& pieces, int row, int column,
                      int length, bool horizontal) {
  std::string line;
  for (int i = 0; i < length; ++i) {
    const int r = horizontal ? row : row + i;
    const int c = horizontal ? column + i : column;
    line += Crossing(pieces.line, screen.console.screen().At(r, c).ch);
  }
  if (!line.empty() && pieces.first != 0) line.front() = pieces.first;
  if (!line.empty() && pieces.last != 0) line.back() = pieces.last;
  return line;
}

// One stretch of the line in the line's colours.
void Piece(const Screen& screen, ScreenMessage colours, std::string text, int row, int column) {
  colours.text = std::move(text);
  colours.row = row;
  colours.column = column;
  ShowText(screen, colours);
}

// The message for a direction that is neither H nor V.
void InvalidDirection(const Screen& screen) {
  NewLines(screen, 1);
  ShowText(screen, {.text = "Invalid Direction! Must be H or V string variable.",
                    .foreground = kLightRed, .blink = true, .lineFeeds = 1, .centred = true});
}

}  // namespace

void LINES(const Screen& screen, int row, int column, int length, const LineStyle& style) {
  const int savedRow = screen.cursor.CursorRow;
  const int savedColumn = screen.cursor.CursorColumn;
  length = std::max(length, 2);
  row = std::clamp(row, 1, kLastLineRow);
  column = std::clamp(column, 1, platform::kScreenColumns);
  const ScreenMessage colours{.foreground = style.foreground, .background = style.background};

  if (style.direction == "H" || style.direction == "h") {
    if (column + length > platform::kScreenColumns) length = platform::kScreenColumns - column;
    const LinePieces pieces = ShapeOf(style.endCaps, style.lineStyle).across;
    Piece(screen, colours, BuildLine(screen, pieces, row, column, length, true), row, column);
  } else if (style.direction == "V" || style.direction == "v") {
    if (row + length > kLastWindowRow) length = kLastWindowRow - row;
    const LinePieces pieces = ShapeOf(style.endCaps, style.lineStyle).down;
    const std::string line = BuildLine(screen, pieces, row, column, length, false);
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
      Piece(screen, colours, std::string(1, line[i]), row + i, column);
    }
  } else {
    InvalidDirection(screen);
  }
  ShowText(screen, {.row = savedRow, .column = savedColumn});
}

}  // namespace doorkit
