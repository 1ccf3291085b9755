// Writes to the local console alone: the sysop's notices, which the
// caller never sees, and the local cursor put where the door's output
// stands.
#pragma once

#include <cstdint>
#include <string_view>

#include "doorkit/screen.h"
#include "platform/local_console.h"

namespace doorkit {

// Writes text at (row, column) in a PC attribute, through the console's
// interpreter.
void WriteLocal(platform::LocalConsole& console, int row, int column, std::string_view text,
                std::uint8_t attribute);
// Blanks the local writing area in white on black; cursor to its top left.
void ClearLocalWindow(platform::LocalConsole& console);
// Puts the local cursor at the tracked position.
void PlaceLocalCursor(const Screen& screen);

}  // namespace doorkit
