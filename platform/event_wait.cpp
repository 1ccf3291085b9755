/*
 * Implements the waits of event_wait.h on poll(2). Wait and WaitToSend build Watched entries for
 * the virtual WaitOn. PollWait polls the descriptors with a non-negative handle plus the signals'
 * wake handle, last, and copies each result back through a slot table. It keeps the hang-up count
 * between waits, so a signal that came while no wait ran makes the next wait return at once.
 * WaitForInput adds the keyboard's handle and shortens the limit to the keyboard's pending
 * time-out.
 */
#include "platform/event_wait.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <climits>

#include "platform/signals.h"

namespace platform {

namespace {

// Without a wake handle a signal that comes just before the wait is seen
// after this at the latest.
constexpr std::chrono::milliseconds kUnwatchedSignalsPass{100};

// poll takes an int of milliseconds: a negative time becomes 0, which returns at once, and a
// longer one is cut to INT_MAX.
int PollMilliseconds(std::chrono::milliseconds timeout) {
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
}

short EventsOf(const Watched& w) {
  // POLLRDHUP is asked for on every descriptor, so a peer's shutdown of its sending side wakes any
  // wait.
  return static_cast<short>((w.input ? POLLIN : 0) | (w.room ? POLLOUT : 0) | POLLRDHUP);
}

void Note(Watched& w, short revents) {
  w.hasInput = w.input && (revents & POLLIN) != 0;
  w.hasRoom = w.room && (revents & POLLOUT) != 0;
  w.hungUp = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  w.inputEnded = (revents & POLLRDHUP) != 0;
}

}  // namespace

void EventWait::Wait(std::span<const int> handles, std::chrono::milliseconds timeout) {
  std::array<Watched, kMostWatched> watched{};
  const std::size_t count = std::min(handles.size(), watched.size());
  for (std::size_t i = 0; i < count; ++i) watched[i] = Watched{.handle = handles[i], .input = true};
  WaitOn(std::span(watched.data(), count), timeout);
}

void EventWait::WaitToSend(int handle, std::chrono::milliseconds timeout) {
  Watched watched{.handle = handle, .room = true};
  WaitOn(std::span(&watched, 1), timeout);
}

PollWait::PollWait() : signalsSeen_(HangupSignalCount()) {}

void PollWait::WaitOn(std::span<Watched> watched, std::chrono::milliseconds timeout) {
  // One entry more than kMostWatched, for the wake handle.
  std::array<pollfd, kMostWatched + 1> fds{};
  std::array<int, kMostWatched> slot{};  // where each watched descriptor is polled; -1 none
  nfds_t count = 0;
  for (std::size_t i = 0; i < watched.size() && i < kMostWatched; ++i) {
    Watched& w = watched[i];
    w.hasInput = w.hasRoom = w.hungUp = w.inputEnded = false;
    slot[i] = -1;
    if (w.handle < 0) continue;
    slot[i] = static_cast<int>(count);
    fds[count++] = pollfd{w.handle, EventsOf(w), 0};
  }
  const int wake = SignalWakeHandle();
  if (wake >= 0) {
    fds[count++] = pollfd{wake, POLLIN, 0};
  } else {
    timeout = std::min(timeout, kUnwatchedSignalsPass);
  }
  // A hang-up since the last wait ended (where no wake handle tells): look at once.
  if (HangupSignalCount() != signalsSeen_) timeout = std::chrono::milliseconds(0);
  // On a time-out or a failed poll each entry keeps the false flags set above.
  if (poll(fds.data(), count, PollMilliseconds(timeout)) > 0) {
    for (std::size_t i = 0; i < watched.size() && i < kMostWatched; ++i) {
      if (slot[i] >= 0) Note(watched[i], fds[static_cast<std::size_t>(slot[i])].revents);
    }
    if (wake >= 0 && (fds[count - 1].revents & POLLIN)) ClearSignalWake();
  }
  signalsSeen_ = HangupSignalCount();
}

void WaitForInput(EventWait& wait, std::span<const int> handles, const Keyboard& keyboard,
                  std::chrono::milliseconds limit) {
  std::array<int, kMostWatched> watched{};
  // One place is kept for the keyboard: of five handles only the first three are watched, and the
  // keyboard's is the fourth.
  const std::size_t count = std::min(handles.size(), watched.size() - 1);
  std::copy_n(handles.begin(), count, watched.begin());
  watched[count] = keyboard.WaitHandle();
  const auto due = keyboard.PendingTimeout();
  // A limit of 1000 ms with a half-read key due in 30 ms waits at most 30 ms.
  wait.Wait(std::span(watched.data(), count + 1), due ? std::min(limit, *due) : limit);
}

}  // namespace platform
