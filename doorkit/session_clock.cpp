/*
 * Reads the time of day and checks the session's two limits; SessionLimitPassed refreshes the
 * minutes first so the time-left check sees current values, then tests the idle seconds since the
 * last key and the minutes left.
 */
#include "doorkit/session_clock.h"

namespace doorkit {

namespace {

// The seconds since `lastKeySeconds`, across midnight.
std::int32_t IdleSeconds(const platform::Clock& clock, std::int32_t lastKeySeconds) {
  return platform::SecondsBetween(lastKeySeconds, SecondsNow(clock));
}

}  // namespace

std::int32_t SecondsNow(const platform::Clock& clock) {
  return platform::SecondsSinceMidnight(clock.Now());
}

void UpdateTimes(const SessionClock& times) {
  const dropfiles::SessionTimes now = dropfiles::UpdateTimes(times.session, times.clock.Now());
  times.input.NowMinute = now.NowMinute;
  times.input.MinutesInDoor = now.MinutesInDoor;
}

// Strictly greater: at exactly 300 idle seconds the limit has not passed, at 301 it has.
bool IdleLimitPassed(std::int32_t idleSeconds) { return idleSeconds > kIdleLimitSeconds; }

bool TimeUsedUp(const dropfiles::DoorSession& session) { return session.TimeLeftMinutes < 2; }

bool SessionLimitPassed(const SessionClock& times) {
  UpdateTimes(times);
  return IdleLimitPassed(IdleSeconds(times.clock, times.input.LastKeySeconds)) ||
         TimeUsedUp(times.session);
}

}  // namespace doorkit
