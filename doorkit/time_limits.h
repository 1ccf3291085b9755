// The limits watched before every look for keys: the idle limit and the
// caller's time; and the renewal of the port in the idle windows.
#pragma once

#include <cstdint>
#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"

namespace doorkit {

// With `lastKeySeconds` (below 1 it becomes now): the session ends past
// the idle limit (kIdleLimit) or with fewer than two minutes left
// (kTimeUsedUp); otherwise the local cursor goes to the tracked position
// and, in the idle windows, the port is renewed.
[[nodiscard]] std::optional<SessionEnd> CheckTime(DoorParts& door, std::int32_t& lastKeySeconds);

// The whole seconds of the clock from the current one to the next at which
// CheckTime, with no key meanwhile, finds something new: the first second
// past the idle limit, the next second of a renewal window (the port is
// renewed on each); at least 1. (The caller's time changes only when the
// times are renewed, at the key waits' 30-second marks.)
int SecondsToNextCheck(const DoorParts& door, std::int32_t lastKeySeconds);

}  // namespace doorkit
