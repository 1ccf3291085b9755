#include "doorkit/time_limits.h"

#include <algorithm>
#include <iterator>

#include "doorkit/callers_port.h"
#include "doorkit/local_writes.h"
#include "doorkit/session_clock.h"
#include "platform/clock.h"

namespace doorkit {

namespace {

// Idle seconds in which the port is renewed, first to last.
struct RenewalWindow {
  std::int32_t first;
  std::int32_t last;
};
constexpr RenewalWindow kRenewalWindows[] = {{50, 55}, {110, 115}};

bool InRenewalWindow(std::int32_t idle) {
  return std::any_of(std::begin(kRenewalWindows), std::end(kRenewalWindows),
                     [idle](const RenewalWindow& w) { return idle >= w.first && idle <= w.last; });
}

// The idle seconds from `idle` to the next one CheckTime acts on; none
// past the idle limit (the session has ended there).
std::int32_t IdleSecondsToNextCheck(std::int32_t idle) {
  std::int32_t next = kIdleLimitSeconds + 1;
  for (const RenewalWindow& w : kRenewalWindows) {
    if (idle < w.first) next = std::min(next, w.first);
    if (idle >= w.first && idle < w.last) next = std::min(next, idle + 1);
  }
  return next - idle;
}

// A session without a BBS line at all.
bool TrueLocalSession(const dropfiles::DoorSession& session) {
  return session.ConnectSpeed == "LOCAL" && session.LocalMode;
}

}  // namespace

std::optional<SessionEnd> CheckTime(DoorParts& door, std::int32_t& lastKeySeconds) {
  const std::int32_t now = SecondsNow(door.clock);
  if (lastKeySeconds < 1) lastKeySeconds = now;
  const std::int32_t idle = platform::SecondsBetween(lastKeySeconds, now);
  if (IdleLimitPassed(idle)) return SessionEnd::kIdleLimit;
  if (TimeUsedUp(door.session)) return SessionEnd::kTimeUsedUp;
  PlaceLocalCursor(door.screen);
  if (InRenewalWindow(idle) && !TrueLocalSession(door.session)) return RenewCallersPort(door);
  return std::nullopt;
}

int SecondsToNextCheck(const DoorParts& door, std::int32_t lastKeySeconds) {
  const std::int32_t now = SecondsNow(door.clock);
  const std::int32_t idle = lastKeySeconds < 1 ? 0 : platform::SecondsBetween(lastKeySeconds, now);
  return std::max(1, IdleSecondsToNextCheck(idle));
}

}  // namespace doorkit
