// BOXIT: frames in the PC line-drawing characters, with a title on the top
// edge, a fill and a shadow read back from the local console.
#pragma once

#include <string>

#include "doorkit/kit_modes.h"
#include "doorkit/screen.h"

namespace doorkit {

// A shadow colour that draws none.
inline constexpr int kNoShadow = -1;

struct BoxStyle {
  BoxFrame style = BoxFrame::kSingle;
  int frameForeground = kWhite, frameBackground = kBlack;
  int fillForeground = 0, fillBackground = 0;  // filled when either is not 0
  int fillCharacter = ' ';
  int shadowColour = kNoShadow;  // 0 to 7 draws a shadow
  std::string title;
  int titleForeground = 0, titleBackground = 0;
};

void BOXIT(const Screen& screen, int top, int left, int bottom, int right, const BoxStyle& box);

}  // namespace doorkit
