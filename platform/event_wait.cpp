#include "platform/event_wait.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/signals.h"

namespace platform {

namespace {

// The hang-up signals blocked for the life of one object: between looking
// at the signal count and sleeping, none can come unseen.
class HangupSignalsBlocked {
 public:
  HangupSignalsBlocked() {
    sigset_t hangups;
    sigemptyset(&hangups);
    sigaddset(&hangups, SIGHUP);
    sigaddset(&hangups, SIGTERM);
    sigaddset(&hangups, SIGINT);
    pthread_sigmask(SIG_BLOCK, &hangups, &before_);
  }
  ~HangupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HangupSignalsBlocked(const HangupSignalsBlocked&) = delete;
  HangupSignalsBlocked& operator=(const HangupSignalsBlocked&) = delete;

  // The mask the thread had before: ppoll sleeps with it, so that a hang-up
  // signal ends the sleep.
  const sigset_t* Before() const { return &before_; }

 private:
  sigset_t before_;
};

timespec AsTimespec(std::chrono::milliseconds timeout) {
  const auto milliseconds = std::max<std::chrono::milliseconds::rep>(timeout.count(), 0);
  return timespec{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
}

// ppoll on the descriptors until one is ready, a hang-up signal comes or
// the time-out passes; `signalsSeen` is the count of hang-up signals when
// the last wait ended, and is brought up to date.
void PollUntil(std::vector<pollfd>& watched, std::chrono::milliseconds timeout, int& signalsSeen) {
  const HangupSignalsBlocked blocked;
  // A hang-up since the last wait ended: the caller looks at once.
  if (HangupSignalCount() == signalsSeen) {
    const timespec sleepFor = AsTimespec(timeout);
    ppoll(watched.data(), watched.size(), &sleepFor, blocked.Before());
  }
  signalsSeen = HangupSignalCount();
}

}  // namespace

void EventWait::WaitToSend(int /*handle*/, std::chrono::milliseconds timeout) { Wait({}, timeout); }

PollWait::PollWait() : signalsSeen_(HangupSignalCount()) {}

void PollWait::Wait(std::span<const int> handles, std::chrono::milliseconds timeout) {
  std::vector<pollfd> watched;
  for (int fd : handles) {
    if (fd >= 0) watched.push_back(pollfd{fd, POLLIN, 0});
  }
  PollUntil(watched, timeout, signalsSeen_);
}

void PollWait::WaitToSend(int handle, std::chrono::milliseconds timeout) {
  std::vector<pollfd> watched;
  if (handle >= 0) watched.push_back(pollfd{handle, POLLOUT, 0});
  PollUntil(watched, timeout, signalsSeen_);
}

void WaitForInput(EventWait& wait, std::span<const int> handles, const Keyboard& keyboard,
                  std::chrono::milliseconds limit) {
  std::vector<int> watched(handles.begin(), handles.end());
  watched.push_back(keyboard.WaitHandle());
  const auto due = keyboard.PendingTimeout();
  wait.Wait(watched, due ? std::min(limit, *due) : limit);
}

}  // namespace platform
