#include "doorkit/door.h"

#include <algorithm>

#include "doorkit/status_line.h"
#include "doorkit/sysop_keys.h"
#include "doorkit/time_limits.h"
#include "doorkit/waits.h"

namespace doorkit {

// Before every look for keys: an ending that came while the door waited to
// send, the limits and the port's renewal.
std::optional<SessionEnd> Door::CheckTime(std::int32_t& lastKeySeconds) {
  if (const std::optional<SessionEnd> pending = input.PendingEnd) {
    input.PendingEnd.reset();
    return pending;
  }
  return doorkit::CheckTime(*this, lastKeySeconds);
}

int Door::SecondsToNextCheck(std::int32_t lastKeySeconds) const {
  return doorkit::SecondsToNextCheck(*this, lastKeySeconds);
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

bool Door::SessionRuns() const { return startUp.SessionStarted && !startUp.SessionEnding; }

bool Door::MayWaitForLine() const { return sysop.CommandsWhileSending == 0; }

// While the session runs the sysop's keyboard wakes the wait too, and the
// session's deadlines end it; once the session's end has come there is
// nothing to wait for.
Looks Door::SleepForRoom(int roomHandle, std::chrono::milliseconds most) {
  if (!SessionRuns()) return SleepOnce(keys, false, roomHandle, false, std::min(most, kPassLimit));
  if (input.PendingEnd) return Looks{.line = false, .keyboard = false};
  const auto deadline = UntilSecondsAhead(clock, SecondsToDeadline(keys));
  return SleepOnce(keys, false, roomHandle, true, std::min(most, deadline));
}

bool Door::ServeWhileSending(const Looks& looks) {
  if (!SessionRuns()) return true;
  if (!input.PendingEnd) {
    ++sysop.CommandsWhileSending;
    input.PendingEnd = doorkit::ServeWhileSending(keys, looks);
    --sysop.CommandsWhileSending;
  }
  return !input.PendingEnd;
}

}  // namespace doorkit
