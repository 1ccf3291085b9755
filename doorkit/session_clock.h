// The session's clock: the seconds of the day, the door's minutes and the
// caller's time left (UpdateTimes), and the two limits every key wait
// watches: the idle limit since the last key, and the caller's time.
#pragma once

#include <cstdint>

#include "doorkit/door_records.h"
#include "dropfiles/door_session.h"
#include "platform/clock.h"

namespace doorkit {

// What the time keeping reads and keeps.
struct SessionClock {
  const platform::Clock& clock;
  dropfiles::DoorSession& session;
  InputState& input;
};

// A caller who types nothing for longer is sent back to the BBS.
inline constexpr std::int32_t kIdleLimitSeconds = 300;

std::int32_t SecondsNow(const platform::Clock& clock);
// Keeps NowMinute, MinutesInDoor, MinutesUsed and TimeLeftMinutes current.
void UpdateTimes(const SessionClock& times);

bool IdleLimitPassed(std::int32_t idleSeconds);
// Fewer than two minutes left.
bool TimeUsedUp(const dropfiles::DoorSession& session);
// True once the idle limit (since LastKeySeconds) or the caller's time has
// run out; the times are brought up to date first.
bool SessionLimitPassed(const SessionClock& times);

}  // namespace doorkit
