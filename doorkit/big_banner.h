// Large letters on the local console, and the big "ERROR!" of its error
// screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/local_console.h"
#include "platform/screen_model.h"

namespace doorkit {

// Large letters from an 8 x 8 font: every set pixel one cell of the fill
// character (a full block when fill is empty) in the attribute.
void BigBanner(platform::ScreenModel& screen, std::string_view text, std::string_view fill,
               int row, int column, std::uint8_t attribute);

// The big blinking "ERROR!" of the local console's error screens.
void DrawErrorBanner(platform::LocalConsole& console);

}  // namespace doorkit
