// The wait of the tests: it moves a hand-driven clock instead of sleeping,
// up to the next key the scripted keyboard has due.
#pragma once

#include <chrono>
#include <span>

#include "platform/clock.h"
#include "platform/event_wait.h"
#include "support/scripted_keyboard.h"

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

// Moves the clock instead of sleeping: up to the time-out, or to the next
// due key when that comes first; returns at once (clock unmoved) when a key
// is due or bytes wait on one of the handles. Keys end only a wait that
// watches something for input (the scripted keyboard has no descriptor): a
// wait that watches nothing (a pause, a wait for another process's lock)
// and a wait for room alone move the clock by their time-out. It cannot
// tell what is ready, so it says every descriptor has what it was watched
// for.
class StepWait final : public platform::EventWait {
 public:
  StepWait(platform::ManualClock& clock, ScriptedKeyboard& keys) : stepper_(clock), keys_(keys) {}
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override;
  int calls() const { return calls_; }
  // All the time the clock was moved.
  std::chrono::milliseconds waited() const { return waited_; }

 private:
  void Step(long long milliseconds);
  ClockStepper stepper_;
  ScriptedKeyboard& keys_;
  int calls_ = 0;
  std::chrono::milliseconds waited_{0};
};

}  // namespace testsupport
