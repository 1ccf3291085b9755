// What the caller's terminal is: asked once the session is up, by
// cursor-position reports.
#pragma once

#include "doorkit/door_parts.h"

namespace doorkit {

// Asks the caller's terminal for a cursor-position report; sets
// AnsiTerminal when it answers, never clears it.
void ProbeTerminal(DoorParts& door);
// When asked (AskCharset) and the caller has ANSI: finds out whether the
// caller's terminal shows UTF-8, by the columns a three-byte UTF-8
// character moves its cursor, and tells the line when it does.
void ProbeCharset(DoorParts& door);

}  // namespace doorkit
