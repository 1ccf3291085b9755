// BOXIT: frames in the PC line-drawing characters, with a title on the top
// edge, a fill and a shadow read back from the local console.
#pragma once

#include <string>

#include "doorkit/screen.h"

namespace doorkit {

struct BoxStyle {
  int style = 1;  // 1 single, 2 double, 3 double sides, 4 double edges, other blank
  int frameForeground = 7, frameBackground = 0;
  int fillForeground = 0, fillBackground = 0;  // filled when either is not 0
  int fillCharacter = ' ';
  int shadowColour = -1;  // 0 to 7 draws a shadow
  std::string title;
  int titleForeground = 0, titleBackground = 0;
};

void BOXIT(const Screen& screen, int top, int left, int bottom, int right, const BoxStyle& box);

}  // namespace doorkit
