// Shorthands the door kit's own units share: writes to the local console
// alone, and the local waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/door.h"

namespace doorkit {

// Writes text on the local console only, at (row, column) in a PC attribute,
// through the console's interpreter; the caller sees nothing.
void WriteLocal(Door& door, int row, int column, std::string_view text, std::uint8_t attribute);
// Blanks the local writing area in white on black; cursor to its top left.
void ClearLocalWindow(Door& door);
// Puts the local cursor at the tracked position.
void PlaceLocalCursor(Door& door);

// The longest one pass of a key wait sleeps before it looks at the clock,
// the carrier and the keys again.
inline constexpr std::chrono::milliseconds kPassLimit{100};

// Waits `seconds` seconds of the door's clock through the event wait (no
// key ends it); 0 or less returns at once.
void PauseSeconds(Door& door, double seconds);
// Waits `seconds` seconds of the clock, or until a local key comes (the key
// is used up). True when a key ended the wait.
bool WaitForLocalKey(Door& door, double seconds);

// One pass of a key wait: sleeps until the caller's line (not in local
// mode) or the local keyboard has input, a half-read local key falls due,
// or `limit` passes. The caller reads the keys afterwards.
void WaitForKeys(Door& door, std::chrono::milliseconds limit);

}  // namespace doorkit
