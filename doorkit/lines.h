// LINES: straight lines in the PC line-drawing characters, with end caps and
// crossings read back from the local console.
#pragma once

#include <string>

#include "doorkit/screen.h"

namespace doorkit {

// How a line is drawn.
struct LineStyle {
  std::string direction = "H";  // "H" across, "V" down (either case)
  int endCaps = 0;              // 0 none; 1, 2 and others: the caps of the tables
  int lineStyle = 1;            // 1 single, 2 double
  int foreground = 7;
  int background = 0;
};

// A line of `length` cells from (row, column); the tracked cursor stays.
void LINES(const Screen& screen, int row, int column, int length, const LineStyle& line);

}  // namespace doorkit
