#include "support/caller_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace testsupport {

CallerEnd::CallerEnd() {
  reader_ = std::thread([this] {
    while (!stop_) {
      pollfd p{pty_.master(), POLLIN, 0};
      // The 10 ms timeout lets the loop recheck stop_, so the destructor and HangUp wait about
      // that long at most.
      if (poll(&p, 1, 10) > 0) Drain();
    }
  });
}

CallerEnd::~CallerEnd() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
}

void CallerEnd::HangUp() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  pty_.CloseMaster();
}

void CallerEnd::Drain() {
  std::lock_guard<std::mutex> lock(mutex_);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pty_.master(), buffer, sizeof buffer);
    // Stops at the first read that returns zero or an error.
    if (n <= 0) break;
    received_.append(buffer, static_cast<size_t>(n));
  }
}

std::string CallerEnd::Received() {
  // Bytes cross a pseudo-terminal asynchronously: wait until nothing more
  // has come for a short while.
  size_t seen = static_cast<size_t>(-1);
  // quiet counts 10 ms rounds in a row with an unchanged size. seen starts at the largest size_t,
  // so the first round never counts. For sizes 0, 12, 12, 12, 12, quiet goes 0, 0, 1, 2, 3 and the
  // wait ends.
  for (int quiet = 0; quiet < 3;) {
    Drain();
    size_t now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now = received_.size();
    }
    quiet = (now == seen) ? quiet + 1 : 0;
    seen = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void CallerEnd::ClearReceived() {
  // Waits for the line to go quiet first, so late bytes do not survive the clear.
  Received();
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

void CallerEnd::Send(std::string_view bytes, int doorHandle) {
  pty_.Send(bytes);
  if (doorHandle < 0) return;
  pollfd p{doorHandle, POLLIN, 0};
  // The poll's result is ignored: after two seconds Send returns anyway.
  poll(&p, 1, 2000);
}

int CallerEnd::Bells() {
  const std::string bytes = Received();
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
}

}  // namespace testsupport
