#include "doorkit/lines.h"

#include <algorithm>

#include "doorkit/display.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

constexpr char kSingleHorizontal = '\xC4', kDoubleHorizontal = '\xCD';
constexpr char kSingleVertical = '\xB3', kDoubleVertical = '\xBA';

// The pieces of a line: its character and the two end caps (none: 0).
struct LinePieces {
  char first, line, last;
};

LinePieces HorizontalPieces(int endCaps, int lineStyle) {
  if (endCaps == 0 && lineStyle == 1) return {0, kSingleHorizontal, 0};
  if (endCaps == 0 && lineStyle == 2) return {0, kDoubleHorizontal, 0};
  if (endCaps == 1 && lineStyle == 2) return {'\xC6', kDoubleHorizontal, '\xB5'};
  if (endCaps == 2 && lineStyle == 1) return {'\xC7', kSingleHorizontal, '\xB6'};
  if (endCaps == 2 && lineStyle == 2) return {'\xCC', kDoubleHorizontal, '\xB9'};
  if (endCaps == 0) return {0, kSingleHorizontal, 0};
  return {'\xC3', kSingleHorizontal, '\xB4'};
}

LinePieces VerticalPieces(int endCaps, int lineStyle) {
  if (endCaps == 0 && lineStyle == 1) return {0, kSingleVertical, 0};
  if (endCaps == 0 && lineStyle == 2) return {0, kDoubleVertical, 0};
  if (endCaps == 1 && lineStyle == 2) return {'\xD2', kDoubleVertical, '\xD0'};
  if (endCaps == 2 && lineStyle == 1) return {'\xD1', kSingleVertical, '\xCF'};
  if (endCaps == 2 && lineStyle == 2) return {'\xCB', kDoubleVertical, '\xCA'};
  if (endCaps == 0) return {0, kSingleVertical, 0};
  return {'\xC2', kSingleVertical, '\xC1'};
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
std::string BuildLine(const Door& door, const LinePieces& pieces, int row, int column,
                      int length, bool horizontal) {
  std::string line;
  for (int i = 0; i < length; ++i) {
    const int r = horizontal ? row : row + i;
    const int c = horizontal ? column + i : column;
    line += Crossing(pieces.line, door.console.screen().At(r, c).ch);
  }
  if (!line.empty() && pieces.first != 0) line.front() = pieces.first;
  if (!line.empty() && pieces.last != 0) line.back() = pieces.last;
  return line;
}

void Show(Door& door, std::string text, int foreground, int background, int row, int column) {
  ShowText(door, text, foreground, background, 0, 0, row, column, 0, 0, 0, 0);
}

// The message for a direction that is neither H nor V.
void InvalidDirection(Door& door) {
  NewLines(door, 1);
  std::string message = "Invalid Direction! Must be H or V string variable.";
  ShowText(door, message, 12, 0, 1, 0, 0, 0, 1, 1, 0, 0);
}

}  // namespace

void LINES(Door& door, int row, int column, int length, const std::string& direction,
           int endCaps, int lineStyle, int foreground, int background) {
  const int savedRow = door.CursorRow;
  const int savedColumn = door.CursorColumn;
  length = std::max(length, 2);
  row = std::clamp(row, 1, 22);
  column = std::clamp(column, 1, 80);

  if (direction == "H" || direction == "h") {
    if (column + length > 80) length = 80 - column;
    Show(door, BuildLine(door, HorizontalPieces(endCaps, lineStyle), row, column, length, true),
         foreground, background, row, column);
  } else if (direction == "V" || direction == "v") {
    if (row + length > 23) length = 23 - row;
    const std::string line =
        BuildLine(door, VerticalPieces(endCaps, lineStyle), row, column, length, false);
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
      Show(door, std::string(1, line[i]), foreground, background, row + i, column);
    }
  } else {
    InvalidDirection(door);
  }
  Show(door, std::string(), 15, 0, savedRow, savedColumn);
}

}  // namespace doorkit
