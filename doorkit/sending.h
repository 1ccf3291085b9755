// Text to the caller leaves at the door's waits. What the door shows
// between two waits is queued on the caller's line and goes out in as few
// writes as the line takes; before it sleeps, the door waits for the line
// to drain, as a DOS door's sends did. A line that stops taking text (a
// dead link, a caller's full window) holds the door only while the
// session's limits allow: once the idle limit or the caller's time has
// passed and the line has taken nothing for a moment, the door stops
// sending and the line counts as lost, as on a loss of carrier.
#pragma once

#include <string_view>

#include "doorkit/door.h"

namespace doorkit {

// Queues text for the caller (nothing in a local session); when more than
// a transmit buffer's worth is queued, sends until it fits again.
void SendToCaller(Door& door, std::string_view text);

// Sends everything queued and waits for the line to drain. False when the
// door gave up on a line that took nothing past the session's limits; the
// line then counts as lost and its carrier-loss event is raised.
bool DrainCallersLine(Door& door);

// Releases the caller's port once what is queued has gone out (or been
// given up).
void CloseCallersPort(Door& door);

}  // namespace doorkit
