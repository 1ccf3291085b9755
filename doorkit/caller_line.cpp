/*
 * The serial line's hang-up comes from the process's signal handlers.
 */
#include "doorkit/caller_line.h"

#include "platform/signals.h"

namespace doorkit {

bool SerialCallerLine::HungUp() const { return platform::HangupSignalled(); }

}  // namespace doorkit
