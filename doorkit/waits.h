// The door's waits. Each sleeps in the event wait by the door's clock,
// never spinning, until something it watches comes or the session's next
// deadline falls due; none sleeps longer than a few seconds of the clock.
// The timed waits first let the caller's line drain (what the door has
// shown reaches the caller before the time counts); the key waits first
// send what is queued.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "doorkit/key_input.h"
#include "doorkit/sending.h"
#include "doorkit/session_end.h"
#include "platform/keys.h"

namespace doorkit {

// The longest the door sleeps without looking at the clock: its deadlines
// are times of the day, and a clock that is set (by hand, by a time
// server, at the change to summer time) moves them.
inline constexpr int kClockLookSeconds = 5;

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
// The milliseconds from now to the start of the whole second of the clock
// `seconds` after the current one.
std::chrono::milliseconds UntilSecondsAhead(const platform::Clock& clock, int seconds);
// The whole seconds from the current one to the session's next deadline
// while keys are awaited: the watch's next check, the next 30-second
// mark, and kClockLookSeconds at most.
int SecondsToDeadline(const KeyInput& keys);

// One sleep of the door: until the caller's line has bytes (with
// `callerInput`, not in local mode), has room at `roomHandle` (when not
// -1), hangs up or ends its input; with `keyboard`, until the local
// keyboard has a key or a half-read key falls due; or until `most` passes.
// What to look at afterwards.
Looks SleepOnce(const KeyInput& keys, bool callerInput, int roomHandle, bool keyboard,
                std::chrono::milliseconds most);

// One pass of a key wait: sends what is queued, then sleeps until the
// caller's line (not in local mode) or the local keyboard has input, a
// half-read local key falls due, or `limit` passes; what to look at then.
// Nothing when the caller's line took nothing past the session's limits
// and was given up: the session then ends as on a loss of carrier.
[[nodiscard]] std::optional<Looks> WaitForKeys(const KeyInput& keys, std::chrono::milliseconds limit);

// Loss of carrier, found on the line or noted by it as an event, or a
// hang-up signal (which ends a local session too: the sysop's terminal
// went). The line is asked only when `looks` says so.
bool CarrierGone(const KeyInput& keys, const Looks& looks);

// At a 30-second mark of the clock not handled yet: the watch's
// HalfMinute. True when it ran.
bool RefreshOnHalfMinute(const KeyInput& keys);

// The next local key: first those the sysop typed while the door waited to
// send; the keyboard is read only with `lookAtKeyboard`.
std::optional<platform::PcKey> NextLocalKey(const KeyInput& keys, bool lookAtKeyboard);

// While the door waits for its line to take what it has shown: the status
// line at its 30-second marks and, when the keyboard is looked at, the
// sysop's keys. His commands (the extended keys) act at once; what he
// types (characters, ESC) is kept for the next input. The local screen's
// writing (cursor, colour, window, a sequence under way) is set aside
// meanwhile, so that the door's interrupted output goes on where it
// stopped. Why the session ends, when a command ends it.
[[nodiscard]] std::optional<SessionEnd> ServeWhileSending(const KeyInput& keys, const Looks& looks);

}  // namespace doorkit
