// The door's waits. Each first lets the caller's line drain (what the door
// has shown reaches the caller before it sleeps), then sleeps in the event
// wait by the door's clock, never spinning.
#pragma once

#include <chrono>
#include <functional>

#include "doorkit/key_input.h"

namespace doorkit {

// Waits `seconds` seconds of the door's clock (no key ends it); 0 or less
// returns at once.
void PauseSeconds(const KeyInput& keys, double seconds);
// Waits about `seconds` seconds as the PC timer counted them: 18 ticks of
// 1/18.2 second to each, so a little short; 0 returns at once.
void Delay(const KeyInput& keys, double seconds);
// The seconds of the clock that Delay waits for `seconds`.
double PcTimerSeconds(double seconds);

// Waits `seconds` seconds of the clock, or until a local key comes (the key
// is used up). True when a key ended the wait.
bool WaitForLocalKey(const KeyInput& keys, double seconds);
// Waits `seconds` seconds of the clock for what the caller sends, asking
// `done` (which reads the line) before each sleep; true when it said so.
// Only the caller's line wakes it.
bool WaitForCaller(const KeyInput& keys, double seconds, const std::function<bool()>& done);

// The whole milliseconds that cover `seconds`, at least one: a wait that
// ends on a second of the clock never wakes just short of it.
std::chrono::milliseconds CoveringMilliseconds(double seconds);

// One pass of a key wait: sleeps until the caller's line (not in local
// mode) or the local keyboard has input, a half-read local key falls due,
// or `limit` passes. The caller reads the keys afterwards. False when the
// caller's line took nothing past the session's limits and was given up:
// the session then ends as on a loss of carrier.
[[nodiscard]] bool WaitForKeys(const KeyInput& keys, std::chrono::milliseconds limit);

}  // namespace doorkit
