#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int OwnProcessId() { return static_cast<int>(getpid()); }

// Signal 0 is sent to no one: it only asks whether the process is there.
// A process of another user answers EPERM, and runs.
bool ProcessEnded(int pid) {
  return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace platform
