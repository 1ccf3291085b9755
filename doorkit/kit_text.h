// Shorthands the door kit's own units share: writes to the local console
// alone, and the local waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// The clock as seconds since midnight, with the fraction; and the seconds
// of the clock since such a moment, across midnight.
double ExactSecondsNow(const Door& door);
double SecondsSince(const Door& door, double start);

// Every wait below first lets the caller's line drain (doorkit/sending.h):
// what the door has shown reaches the caller before the door sleeps.

// Waits `seconds` seconds of the door's clock through the event wait (no
// key ends it); 0 or less returns at once.
void PauseSeconds(Door& door, double seconds);
// Waits `seconds` seconds of the clock, or until a local key comes (the key
// is used up). True when a key ended the wait.
bool WaitForLocalKey(Door& door, double seconds);
// Waits `seconds` seconds of the clock for what the caller sends, asking
// `done` (which reads the line) before each sleep; true when it said so.
// Only the caller's line wakes it.
bool WaitForCaller(Door& door, double seconds, const std::function<bool()>& done);

// One pass of a key wait: sleeps until the caller's line (not in local
// mode) or the local keyboard has input, a half-read local key falls due,
// or `limit` passes. The caller reads the keys afterwards. A line that took
// nothing past the session's limits ends the door here, as a loss of
// carrier does.
void WaitForKeys(Door& door, std::chrono::milliseconds limit);

}  // namespace doorkit
