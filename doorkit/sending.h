// Text to the caller leaves at the door's waits. What the door shows
// between two waits is queued on the caller's line and goes out in as few
// writes as the line takes; before it sleeps, the door waits for the line
// to drain, as a DOS door's sends did. A line that stops taking text (a
// dead link, a caller's full window) holds the door only while the
// session's limits allow: once the idle limit or the caller's time has
// passed and the line has taken nothing for a moment, the door stops
// sending and the line counts as lost, as on a loss of carrier.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "doorkit/caller_line.h"
#include "platform/clock.h"
#include "platform/event_wait.h"

namespace doorkit {

// What the output to the caller reaches: the line, the wait for room on
// it, and the clock with the session's limits, past which a line that
// takes nothing is given up.
struct CallerOutput {
  CallerLine& line;
  platform::EventWait& wait;
  const platform::Clock& clock;
  const bool& localMode;  // a local session sends nothing
  // True once the idle limit or the caller's time has passed.
  std::function<bool()> limitsPassed;
};

// The longest one look of a wait of the door sleeps before it looks at
// the clock, the carrier and the keys again.
inline constexpr std::chrono::milliseconds kPassLimit{100};

// Queues text for the caller (nothing in a local session); when more than
// a transmit buffer's worth is queued, sends until it fits again.
void SendToCaller(const CallerOutput& output, std::string_view text);

// Sends everything queued and waits for the line to drain. False when the
// door gave up on a line that took nothing past the session's limits; the
// line then counts as lost and its carrier-loss event is raised.
[[nodiscard]] bool DrainCallersLine(const CallerOutput& output);

// Releases the caller's port once what is queued has gone out; a line
// that takes nothing for a moment is given up then, whatever the limits.
void CloseCallersPort(const CallerOutput& output);

}  // namespace doorkit
