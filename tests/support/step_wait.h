// A wait for tests that moves a hand-driven clock instead of sleeping, and
// the scripted local keys it watches: keys can be due at once or at given
// moments of waited time.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <string_view>

#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"

namespace testsupport {

// Moves a hand-driven clock by whole milliseconds. The clock is set from the
// time it was last given plus all milliseconds moved since, so that many
// small steps add up exactly (a test that sets the clock starts a new count).
class ClockStepper {
 public:
  explicit ClockStepper(platform::ManualClock& clock) : clock_(clock) {}
  void Advance(long long milliseconds);

 private:
  platform::ManualClock& clock_;
  platform::LocalTime base_;
  platform::LocalTime lastSet_;
  long long sinceBase_ = 0;
  bool started_ = false;
};

// Local keys due at moments of waited time (milliseconds since the test began).
class TimedKeyboard final : public platform::Keyboard {
 public:
  // The key comes together with the key before it.
  void Press(platform::PcKey key) { PressAfter(0, key); }
  // The key comes `seconds` of waiting after the key before it.
  void PressAfter(double seconds, platform::PcKey key);
  void PressText(std::string_view text);
  std::optional<platform::PcKey> ReadKey() override;

  bool KeyDue() const { return !keys_.empty() && keys_.front().due <= waited_; }
  // Milliseconds of waiting until the next key is due; negative when none waits.
  long long UntilNextKey() const { return keys_.empty() ? -1 : keys_.front().due - waited_; }
  bool Empty() const { return keys_.empty(); }
  void Waited(long long milliseconds) { waited_ += milliseconds; }

 private:
  // Times in whole milliseconds, so that sums of waits stay exact.
  struct TimedKey {
    long long due;
    platform::PcKey key;
  };
  std::deque<TimedKey> keys_;
  long long lastDue_ = 0;
  long long waited_ = 0;
};

// Moves the clock instead of sleeping: up to the time-out, or to the next
// due key when that comes first; returns at once (clock unmoved) when a key
// is due or bytes wait on one of the handles.
class StepWait final : public platform::EventWait {
 public:
  StepWait(platform::ManualClock& clock, TimedKeyboard& keys) : stepper_(clock), keys_(keys) {}
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override;
  int calls() const { return calls_; }
  // All the time the clock was moved.
  std::chrono::milliseconds waited() const { return waited_; }

 private:
  ClockStepper stepper_;
  TimedKeyboard& keys_;
  int calls_ = 0;
  std::chrono::milliseconds waited_{0};
};

}  // namespace testsupport
