#include "platform/event_wait.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace platform {

void PollWait::Wait(std::span<const int> handles, std::chrono::milliseconds timeout) {
  std::vector<pollfd> watched;
  for (int fd : handles) {
    if (fd >= 0) watched.push_back(pollfd{fd, POLLIN, 0});
  }
  auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  // A signal (SIGHUP, SIGTERM) ends the wait early with EINTR: the caller
  // looks at the line at once.
  poll(watched.data(), watched.size(), static_cast<int>(milliseconds));
}

}  // namespace platform
