// The two ways a door session ends: DoorExit (farewell, drop-file write-back,
// port released) and ErrorTrap (banner, error log). Both end the program by
// throwing platform::ProgramEnd, which main() turns into exit code 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "platform/screen_model.h"

namespace doorkit {

[[noreturn]] void DoorExit(Door& door, std::string_view answer);
[[noreturn]] void ErrorTrap(Door& door, int errorCode, int locationNumber);

// Large letters from an 8 x 8 font: every set pixel one cell of the fill
// character (a full block when fill is empty) in the attribute.
void BigBanner(platform::ScreenModel& screen, std::string_view text, std::string_view fill,
               int row, int column, std::uint8_t attribute);

// The big blinking "ERROR!" of the local console's error screens.
void DrawErrorBanner(Door& door);

// The local notice of a drop file that cannot be read: "Error reading
// System File!!" unless another text is given.
void ShowDropFileNotice(Door& door, std::string_view text = "Error reading System File!!");

// A session the drop file refused (no caller to serve): the reason goes to
// the error log, since the program ends without a word on the screen.
void LogSessionRefused(Door& door, std::string_view reason);

}  // namespace doorkit
