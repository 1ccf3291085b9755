#include "doorkit/time_limits.h"

#include "doorkit/callers_port.h"
#include "doorkit/local_writes.h"
#include "doorkit/session_clock.h"
#include "platform/clock.h"

namespace doorkit {

namespace {

// Idle seconds in which the port is renewed.
bool InRenewalWindow(std::int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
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

}  // namespace doorkit
