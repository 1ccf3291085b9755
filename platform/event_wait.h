// The one way the programs wait: until a descriptor has input or room to
// write, hangs up or ends its input, a signal the programs act on comes, or
// a time-out passes. Nothing spins; tests replace the wait to move a
// ManualClock.
#pragma once

#include <chrono>
#include <span>

#include "platform/keyboard.h"

namespace platform {

// One descriptor a wait watches, and what the wait found on it.
struct Watched {
  int handle = -1;      // negative: nothing is watched here
  bool input = false;   // wake for bytes to read
  bool room = false;    // wake for room to write
  // Found by the wait. A hang-up and the end of the far side's input (a
  // socket whose peer shut down its sending side) wake every wait.
  bool hasInput = false;
  bool hasRoom = false;
  bool hungUp = false;      // hung up, or an error on the descriptor
  bool inputEnded = false;  // the far side will send nothing more

  // Whether the wait found anything here.
  bool Found() const { return hasInput || hasRoom || hungUp || inputEnded; }
};

// The most descriptors one wait watches.
inline constexpr std::size_t kMostWatched = 4;

class EventWait {
 public:
  virtual ~EventWait() = default;
  // Sleeps until one of the watched descriptors (at most kMostWatched) has
  // what it is watched for, hangs up or ends its input, a hang-up signal
  // comes (or the sysop's terminal changes its size), or the time-out
  // passes; then says for each what it found. A wait that cannot tell (a
  // test's) says each has what it is watched for, so that its caller looks.
  virtual void WaitOn(std::span<Watched> watched, std::chrono::milliseconds timeout) = 0;

  // WaitOn for input on any of the handles (negative ones are skipped).
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout);
  // WaitOn for room to write on the handle.
  void WaitToSend(int handle, std::chrono::milliseconds timeout);
};

// poll(2) on the descriptors and on the signals' wake handle (signals.h):
// a SIGHUP or SIGTERM ends the wait, also one that came after the previous
// wait and before this one, without a signal mask changed around it.
// Without a wake handle the wait sleeps no longer than a short pass.
class PollWait final : public EventWait {
 public:
  PollWait();
  void WaitOn(std::span<Watched> watched, std::chrono::milliseconds timeout) override;

 private:
  int signalsSeen_;  // hang-up signals counted when the last wait ended
};

// One pass of a key wait: sleeps until one of the handles or the keyboard
// has input, the keyboard's half-read key falls due (a lone ESC becomes the
// ESC key), or `limit` passes. The caller reads the keys afterwards.
void WaitForInput(EventWait& wait, std::span<const int> handles, const Keyboard& keyboard,
                  std::chrono::milliseconds limit);

}  // namespace platform
