/*
 * Timed waits and key waits over one event wait, all reached through a KeyInput that bundles the
 * clock, the caller's line, the local keyboard, the watch and the session state. PauseSeconds,
 * WaitForLocalKey and WaitForCaller share WaitSeconds, which drains the line once and then loops:
 * ask the predicate, measure what remains on the exact clock, and sleep on one chosen source for
 * at most that long. The key waits send what is queued and make one SleepOnce pass, whose Looks
 * say what to examine next. While sending, ServeWhileSending sets the screen's writing aside, and
 * the sysop's typing is held for NextLocalKey.
 */
#include "doorkit/waits.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "doorkit/session_clock.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

// What a timed wait sleeps on between its looks.
enum class Watch { kNothing, kLocalKeyboard, kCallersLine };

// kNothing sleeps the whole timeout with no handles, so only time ends it; the two watched cases
// cap each sleep at kPassLimit, so WaitSeconds re-reads the clock and its predicate at least that
// often.
void SleepOn(const KeyInput& keys, Watch watch, std::chrono::milliseconds timeout) {
  switch (watch) {
    case Watch::kNothing:
      keys.wait.Wait({}, timeout);
      return;
    case Watch::kLocalKeyboard:
      // The caller's line is not watched: its bytes are not this wait's to read.
      platform::WaitForInput(keys.wait, {}, keys.keyboard(), std::min(timeout, kPassLimit));
      return;
    case Watch::kCallersLine: {
      // Only the line's handle is watched, so a local key does not wake this wait.
      const int line[] = {keys.line.WaitHandle()};
      keys.wait.Wait(line, std::min(timeout, kPassLimit));
      return;
    }
  }
}

double ExactSecondsNow(const KeyInput& keys) {
  return platform::ExactSecondsSinceMidnight(keys.clock.Now());
}

// The shared loop of the timed waits: until `done` holds or `seconds` of
// the clock have passed, the line drained first.
bool WaitSeconds(const KeyInput& keys, double seconds, Watch watch,
                 const std::function<bool()>& done) {
  // Zero or negative seconds return false before the drain, so such a wait neither drains nor
  // sleeps.
  if (seconds <= 0) return false;
  // A line given up here is seen as lost at the next key wait.
  static_cast<void>(DrainCallersLine(keys.output));
  // The start is taken after the drain, so the time spent draining does not count against
  // `seconds`.
  const double start = ExactSecondsNow(keys);
  for (;;) {
    // The predicate is asked before the first sleep and after each wake, so a condition already
    // true returns true without sleeping.
    if (done()) return true;
    const double remaining = seconds - platform::ExactSecondsBetween(start, ExactSecondsNow(keys));
    if (remaining <= 0) return false;
    // CoveringMilliseconds rounds up, so 0.0004 seconds left sleeps 1 ms, not 0, and the loop
    // never spins.
    SleepOn(keys, watch, CoveringMilliseconds(remaining));
  }
}

bool Ended(const platform::Watched& watched) { return watched.hungUp || watched.inputEnded; }

// The sysop's keys while the door waits to send: his commands act now,
// his typing waits for the next input.
std::optional<SessionEnd> ServeSysopKeys(const KeyInput& keys) {
  // Reads until the keyboard is empty or a command ends the session; plain keys are queued in
  // arrival order for NextLocalKey.
  while (const std::optional<platform::PcKey> key = keys.keyboard().ReadKey()) {
    if (!key->extended()) {
      keys.state.HeldLocalKeys.push_back(*key);
      continue;
    }
    // Only commands refresh LastKeySeconds, which sets the watch's next check in
    // SecondsToDeadline.
    keys.state.LastKeySeconds = SecondsNow(keys.clock);
    if (const auto end = keys.watch.SysopKey(*key).sessionEnd) return end;
  }
  return std::nullopt;
}

}  // namespace

std::chrono::milliseconds CoveringMilliseconds(double seconds) {
  // For 1.2345 seconds: 1234.5 ms, ceil 1235; zero or negative seconds give 1 ms through the max.
  return std::chrono::milliseconds(
      std::max<long long>(1, std::llround(std::ceil(seconds * 1000.0))));
}

std::chrono::milliseconds UntilSecondsAhead(const platform::Clock& clock, int seconds) {
  // Subtracting the current second's fraction aims at the boundary: 1 second ahead with fraction
  // 0.3 gives 700 ms.
  return CoveringMilliseconds(seconds - clock.Now().fraction);
}

int SecondsToDeadline(const KeyInput& keys) {
  // At second 47 with a 30-second period this gives 30 - 17 = 13; exactly on a mark it gives a
  // full period, not 0.
  const int toMark = kHalfMinuteSeconds - SecondsNow(keys.clock) % kHalfMinuteSeconds;
  return std::min({kClockLookSeconds, toMark, keys.watch.SecondsToNextCheck(keys.state.LastKeySeconds)});
}

void PauseSeconds(const KeyInput& keys, double seconds) {
  WaitSeconds(keys, seconds, Watch::kNothing, [] { return false; });
}

void Delay(const KeyInput& keys, double seconds) { PauseSeconds(keys, PcTimerSeconds(seconds)); }

// Eighteen ticks of the PC timer to each second asked for.
double PcTimerSeconds(double seconds) { return seconds * 18.0 / 18.2; }

bool WaitForLocalKey(const KeyInput& keys, double seconds) {
  return WaitSeconds(keys, seconds, Watch::kLocalKeyboard,
                     [&keys] { return keys.keyboard().ReadKey().has_value(); });
}

bool WaitForCaller(const KeyInput& keys, double seconds, const std::function<bool()>& done) {
  return WaitSeconds(keys, seconds, Watch::kCallersLine, done);
}

Looks SleepOnce(const KeyInput& keys, bool callerInput, int roomHandle, bool keyboard,
                std::chrono::milliseconds most) {
  platform::Keyboard& local = keys.keyboard();
  // -1 marks a handle that is not watched; with no line handle, Looks reports the line as due.
  const int lineHandle = keys.localMode ? -1 : keys.line.WaitHandle();
  const int keyboardHandle = keyboard ? local.WaitHandle() : -1;
  std::array<platform::Watched, 3> watched{
      platform::Watched{.handle = lineHandle, .input = callerInput && !keys.localMode},
      platform::Watched{.handle = roomHandle, .room = true},
      platform::Watched{.handle = keyboardHandle, .input = keyboard}};
  if (keyboard) {
    // A half-read key's timeout shortens the sleep so LookDue can report it on time.
    if (const auto due = local.PendingTimeout()) most = std::min(most, *due);
  }
  keys.wait.WaitOn(watched, most);
  return Looks{
      .line = lineHandle < 0 || watched[0].Found() || watched[1].Found(),
      .keyboard = keyboard && (keyboardHandle < 0 || watched[2].Found() || local.LookDue()),
      .lineEnded = Ended(watched[0]) || Ended(watched[1])};
}

std::optional<Looks> WaitForKeys(const KeyInput& keys, std::chrono::milliseconds limit) {
  if (!SendQueued(keys.output)) return std::nullopt;
  // An ending that came while the door sent: the next look gives it at once.
  if (keys.state.PendingEnd) return Looks{};
  return SleepOnce(keys, true, -1, true, limit);
}

bool CarrierGone(const KeyInput& keys, const Looks& looks) {
  LineCarrier& carrier = keys.carrier;
  if (carrier.HungUp()) return true;
  return !keys.localMode &&
         ((looks.line && carrier.CarrierLost()) || carrier.CarrierEventPending());
}

bool RefreshOnHalfMinute(const KeyInput& keys) {
  // Clearing the flag off the mark lets the next mark run HalfMinute once, however many calls fall
  // within that second.
  if (SecondsNow(keys.clock) % kHalfMinuteSeconds != 0) {
    keys.state.HalfMinuteHandled = false;
    return false;
  }
  if (keys.state.HalfMinuteHandled) return false;
  keys.state.HalfMinuteHandled = true;
  keys.watch.HalfMinute();
  return true;
}

std::optional<platform::PcKey> NextLocalKey(const KeyInput& keys, bool lookAtKeyboard) {
  std::deque<platform::PcKey>& held = keys.state.HeldLocalKeys;
  if (!held.empty()) {
    const platform::PcKey key = held.front();
    held.pop_front();
    return key;
  }
  return lookAtKeyboard ? keys.keyboard().ReadKey() : std::nullopt;
}

std::optional<SessionEnd> ServeWhileSending(const KeyInput& keys, const Looks& looks) {
  platform::ScreenModel& screen = keys.console.screen();
  // The state is saved before any status-line or sysop output and restored after it, so the door's
  // interrupted output goes on where it stopped.
  const platform::WritingState writing = screen.SetAsideWriting();
  RefreshOnHalfMinute(keys);
  const std::optional<SessionEnd> end = looks.keyboard ? ServeSysopKeys(keys) : std::nullopt;
  screen.ResumeWriting(writing);
  return end;
}

}  // namespace doorkit
