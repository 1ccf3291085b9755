/*
 * Stands in for the event wait: instead of sleeping, each WaitOn marks every watched descriptor
 * ready and moves a manual clock through ClockStepper. The clock moves by the time-out, or by less
 * when a scripted key falls due sooner. Step reports the same amount to the ScriptedKeyboard, so
 * its due times and the clock stay together.
 */
#include "support/step_wait.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testsupport {

namespace {

// True when one of the descriptors watched for input has some (or hung up)
// right now.
bool AnyInput(std::span<const platform::Watched> watched) {
  std::vector<pollfd> fds;
  for (const platform::Watched& w : watched) {
    if (w.handle >= 0 && w.input) fds.push_back(pollfd{w.handle, POLLIN, 0});
  }
  // A zero time-out makes poll only check, never block; an error and no ready descriptor both
  // count as no input.
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return false;
  return std::any_of(fds.begin(), fds.end(),
                     [](const pollfd& p) { return (p.revents & (POLLIN | POLLHUP)) != 0; });
}

bool WatchesInput(std::span<const platform::Watched> watched) {
  return std::any_of(watched.begin(), watched.end(), [](const platform::Watched& w) { return w.input; });
}

// Each descriptor has what it is watched for.
void SayAllReady(std::span<platform::Watched> watched) {
  for (platform::Watched& w : watched) {
    w.hasInput = w.input;
    w.hasRoom = w.room;
    w.hungUp = w.inputEnded = false;
  }
}

bool SameTime(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

}  // namespace

void ClockStepper::Advance(long long milliseconds) {
  // A clock that no longer shows what was last set means the test set it itself, so counting
  // starts again from its new time.
  if (!started_ || !SameTime(clock_.Now(), lastSet_)) {
    base_ = clock_.Now();
    sinceBase_ = 0;
    started_ = true;
  }
  sinceBase_ += milliseconds;
  platform::ManualClock moved(base_);
  // Each Set works from the base plus the running total: three 1 ms steps set base + 0.003 s.
  moved.AdvanceSeconds(static_cast<double>(sinceBase_) / 1000.0);
  clock_.Set(moved.Now());
  lastSet_ = moved.Now();
}

void StepWait::WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) {
  ++calls_;
  SayAllReady(watched);
  if (!WatchesInput(watched)) return Step(timeout.count());
  // Nothing moves when a key is already due or real input waits, so the caller can read it at
  // once.
  if (keys_.KeyDue() || AnyInput(watched)) return;
  long long step = timeout.count();
  const long long untilKey = keys_.UntilNextKey();
  // With a time-out of 1000 and a key due in 300, the step is 300; -1 (no key) leaves the full
  // time-out.
  if (untilKey > 0 && untilKey < step) step = untilKey;
  Step(step);
}

void StepWait::Step(long long milliseconds) {
  stepper_.Advance(milliseconds);
  waited_ += std::chrono::milliseconds(milliseconds);
  keys_.Waited(milliseconds);
}

}  // namespace testsupport
