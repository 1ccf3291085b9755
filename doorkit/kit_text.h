// Shorthands the door kit's own units share: one ShowText call with named
// options, writes to the local console alone, and the local waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/door.h"

namespace doorkit {

// The ShowText options; anything not named is 0 (no case change).
struct TextOptions {
  int foreground = 15;
  int background = 0;
  int blink = 0;
  int beep = 0;
  int row = 0;
  int column = 0;
  int lineFeeds = 0;
  int centred = 0;
  int colourCodes = 0;
};

// ShowText of a copy of `text` with the options.
void Say(Door& door, std::string text, const TextOptions& options);

// Writes text on the local console only, at (row, column) in a PC attribute,
// through the console's interpreter; the caller sees nothing.
void WriteLocal(Door& door, int row, int column, std::string_view text, std::uint8_t attribute);
// Blanks the local writing area in white on black; cursor to its top left.
void ClearLocalWindow(Door& door);
// Puts the local cursor at the tracked position.
void PlaceLocalCursor(Door& door);

// Waits `seconds` seconds of the door's clock through the event wait (no
// key ends it); 0 or less returns at once.
void PauseSeconds(Door& door, double seconds);
// Waits `seconds` seconds of the clock, or until a local key comes (the key
// is used up). True when a key ended the wait.
bool WaitForLocalKey(Door& door, double seconds);

// The event-wait handles of a key wait: the caller's line (not in local
// mode) and the local keyboard.
struct WaitHandles {
  int handles[2];
};
WaitHandles InputHandles(const Door& door);

}  // namespace doorkit
