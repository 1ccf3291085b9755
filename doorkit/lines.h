// LINES: straight lines in the PC line-drawing characters, with end caps and
// crossings read back from the local console.
#pragma once

#include <string>

#include "doorkit/kit_modes.h"
#include "doorkit/screen.h"

namespace doorkit {

// How a line is drawn.
struct LineStyle {
  std::string direction = "H";  // "H" across, "V" down (either case)
  EndCaps endCaps = EndCaps::kNone;
  LineWeight lineStyle = LineWeight::kSingle;
  int foreground = kWhite;
  int background = kBlack;
};

// A line of `length` cells from (row, column); the tracked cursor stays.
void LINES(const Screen& screen, int row, int column, int length, const LineStyle& line);

}  // namespace doorkit
