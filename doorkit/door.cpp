#include "doorkit/door.h"

#include "doorkit/status_line.h"
#include "doorkit/sysop_keys.h"
#include "doorkit/time_limits.h"

namespace doorkit {

// Before every look for keys: the limits and the port's renewal.
std::optional<SessionEnd> Door::CheckTime(std::int32_t& lastKeySeconds) {
  return doorkit::CheckTime(*this, lastKeySeconds);
}

// Every half minute of a key wait: the times and the status line.
void Door::HalfMinute() {
  UpdateTimes(times);
  ShowStatusLine(*this);
}

// A local key: the sysop's ESC ends a chat line at once; any other key
// has its sysop effect.
KeyEffect Door::SysopKey(platform::PcKey key) {
  if (sysop.ChatActive && key.ch == platform::kEscape) return {.endsChatLine = true};
  return {.sessionEnd = ApplySysopKey(*this, key)};
}

// After a clear of the window: the status line again.
void Door::Redraw() { ShowStatusLine(*this); }

}  // namespace doorkit
