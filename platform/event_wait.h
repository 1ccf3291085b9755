// The one way the programs wait: until a descriptor has input or a time-out
// passes. Nothing spins; tests replace the wait to move a ManualClock.
#pragma once

#include <chrono>
#include <span>

namespace platform {

class EventWait {
 public:
  virtual ~EventWait() = default;
  // Returns when one of the descriptors (negative ones are skipped) has
  // input or hung up, or when the time-out has passed.
  virtual void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) = 0;
};

// poll(2) on the descriptors. A SIGHUP or SIGTERM that comes during the wait
// ends it early (a signal just before it is seen at the caller's next check,
// one pass later at most). Callers pass short time-outs (at most 100 ms per
// pass), so no lower limit is applied here.
class PollWait final : public EventWait {
 public:
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override;
};

}  // namespace platform
