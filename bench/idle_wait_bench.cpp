// How much CPU a door burns while it waits for a key: ReadInput waits 10
// seconds for a caller who types nothing, on a pseudo-terminal line, with
// the real clock and the real event wait. The goal is under 1% of a core.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "doorkit/caller_line.h"
#include "bench/idle_door.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The far end of the caller's line: a pseudo-terminal master held open.
int OpenCallerEnd(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  slaveName = ptsname(master);
  return master;
}

}  // namespace

int main() {
  std::string slaveName;
  const int master = OpenCallerEnd(slaveName);
  if (master < 0) {
    std::perror("pseudo-terminal");
    return 1;
  }
  setenv("GATEWERKS_COM1", slaveName.c_str(), 1);

  bench::IdleDoor idle;
  doorkit::Door& door = idle.door;

  constexpr int kWaitSeconds = 10;
  const double cpuBefore = CpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  const doorkit::InputResult typed = doorkit::ReadInput(
      door.screen, door.keys, {.maxLength = 1, .timeoutSeconds = kWaitSeconds, .returnAtMax = 1});
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = CpuSeconds() - cpuBefore;

  std::printf(
      "idle_wait: ReadInput waited %.2f s wall for a key (result \"%s\"), "
      "CPU %.4f s = %.3f%% of a core (goal: under 1%%)\n",
      wall, typed.end == doorkit::InputEnd::kTimedOut ? "timed out" : typed.InputText.c_str(), cpu,
      100.0 * cpu / wall);
  close(master);
  return 0;
}
