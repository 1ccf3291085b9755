#include "doorkit/waits.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/clock.h"
#include "platform/event_wait.h"

namespace doorkit {

namespace {

// What a timed wait sleeps on between its looks.
enum class Watch { kNothing, kLocalKeyboard, kCallersLine };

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
  if (seconds <= 0) return false;
  // A line given up here is seen as lost at the next key wait.
  static_cast<void>(DrainCallersLine(keys.output));
  const double start = ExactSecondsNow(keys);
  for (;;) {
    if (done()) return true;
    const double remaining = seconds - platform::ExactSecondsBetween(start, ExactSecondsNow(keys));
    if (remaining <= 0) return false;
    SleepOn(keys, watch, CoveringMilliseconds(remaining));
  }
}

}  // namespace

std::chrono::milliseconds CoveringMilliseconds(double seconds) {
  return std::chrono::milliseconds(
      std::max<long long>(1, std::llround(std::ceil(seconds * 1000.0))));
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

bool WaitForKeys(const KeyInput& keys, std::chrono::milliseconds limit) {
  if (!DrainCallersLine(keys.output)) return false;
  const int line[] = {keys.localMode ? -1 : keys.line.WaitHandle()};
  platform::WaitForInput(keys.wait, line, keys.keyboard(), limit);
  return true;
}

}  // namespace doorkit
