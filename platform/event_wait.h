// The one way the programs wait: until a descriptor has input or a time-out
// passes. Nothing spins; tests replace the wait to move a ManualClock.
#pragma once

#include <chrono>
#include <span>

#include "platform/keyboard.h"

namespace platform {

class EventWait {
 public:
  virtual ~EventWait() = default;
  // Returns when one of the descriptors (negative ones are skipped) has
  // input or hung up, or when the time-out has passed.
  virtual void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) = 0;
  // Returns when the descriptor has room to write (or hung up), or when the
  // time-out has passed. A wait that watches no descriptors for room (a
  // test's) sleeps the time-out through Wait.
  virtual void WaitToSend(int handle, std::chrono::milliseconds timeout);
};

// ppoll(2) on the descriptors. A SIGHUP or SIGTERM ends the wait early,
// also one that came after the previous wait and before this one: the
// hang-up signals are blocked while the wait looks at the count of signals
// and unblocked only inside ppoll, so none can slip in between. Callers pass
// short time-outs (at most 100 ms per pass), so no lower limit is applied.
class PollWait final : public EventWait {
 public:
  PollWait();
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override;
  void WaitToSend(int handle, std::chrono::milliseconds timeout) override;

 private:
  int signalsSeen_;  // hang-up signals counted when the last wait ended
};

// One pass of a key wait: sleeps until one of the handles or the keyboard
// has input, the keyboard's half-read key falls due (a lone ESC becomes the
// ESC key), or `limit` passes. The caller reads the keys afterwards.
void WaitForInput(EventWait& wait, std::span<const int> handles, const Keyboard& keyboard,
                  std::chrono::milliseconds limit);

}  // namespace platform
