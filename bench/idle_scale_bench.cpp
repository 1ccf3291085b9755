// How much CPU a board's idle doors burn together: 64 door processes, each
// waiting in ReadInput for a key from a caller who types nothing on a
// pseudo-terminal line of its own, with the real clock and the real event
// wait. Measured from outside over 10 seconds: the CPU time of all 64 (goal:
// under 5% of one core together) and how often each door wakes up (its
// voluntary context switches: one per return from its wait).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/idle_door.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"

namespace {

constexpr int kDoors = 64;
constexpr int kMeasureSeconds = 10;
constexpr int kWaitSeconds = kMeasureSeconds + 20;  // the doors outlast the measurement

// The far end of a caller's line: a pseudo-terminal master held open.
int OpenCallerEnd(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  slaveName = ptsname(master);
  return master;
}

// One door waiting for its caller's key on COM1, named by GATEWERKS_COM1;
// says "ready" on `ready` just before it waits.
[[noreturn]] void RunDoor(const std::string& device, int ready) {
  setenv("GATEWERKS_COM1", device.c_str(), 1);
  bench::IdleDoor idle;
  doorkit::Door& door = idle.door;
  const char mark = 'r';
  if (write(ready, &mark, 1) != 1) _exit(2);
  close(ready);
  // Whatever ends the wait, the door is done.
  static_cast<void>(doorkit::ReadInput(
      door.screen, door.keys, {.maxLength = 1, .timeoutSeconds = kWaitSeconds, .returnAtMax = 1}));
  _exit(0);
}

// CPU time a process has run, in seconds (from the scheduler's own count).
double CpuSecondsOf(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

// How many times a process gave up the processor of its own accord.
long VoluntarySwitchesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      return std::stol(line.substr(line.find(':') + 1));
    }
  }
  return 0;
}

struct Sample {
  double cpu = 0;
  long switches = 0;
};

Sample SampleOf(const std::vector<pid_t>& doors) {
  Sample sample;
  for (const pid_t pid : doors) {
    sample.cpu += CpuSecondsOf(pid);
    sample.switches += VoluntarySwitchesOf(pid);
  }
  return sample;
}

}  // namespace

int main() {
  std::vector<int> callerEnds;
  std::vector<pid_t> doors;
  int ready[2];
  if (pipe(ready) != 0) return 1;
  for (int i = 0; i < kDoors; ++i) {
    std::string slaveName;
    const int master = OpenCallerEnd(slaveName);
    if (master < 0) {
      std::perror("pseudo-terminal");
      return 1;
    }
    callerEnds.push_back(master);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      for (const int end : callerEnds) close(end);
      RunDoor(slaveName, ready[1]);
    }
    doors.push_back(pid);
  }
  close(ready[1]);
  char mark = 0;
  int waiting = 0;
  while (waiting < kDoors && read(ready[0], &mark, 1) == 1) ++waiting;
  close(ready[0]);
  // Let every door settle into its wait before measuring.
  std::this_thread::sleep_for(std::chrono::seconds(1));

  const Sample before = SampleOf(doors);
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
  const Sample after = SampleOf(doors);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();

  const double cpu = after.cpu - before.cpu;
  const double wakeUpsPerDoor = (after.switches - before.switches) / wall / waiting;
  std::printf("idle_scale: %d doors waiting for a key over %.1f s: CPU %.3f s = %.2f%% of one "
              "core together (goal: under 5%%), %.4f%% per door; %.1f wake-ups a second per door\n",
              waiting, wall, cpu, 100.0 * cpu / wall, 100.0 * cpu / wall / waiting,
              wakeUpsPerDoor);

  for (const pid_t pid : doors) kill(pid, SIGKILL);
  for (const pid_t pid : doors) waitpid(pid, nullptr, 0);
  for (const int end : callerEnds) close(end);
  return waiting == kDoors ? 0 : 1;
}
