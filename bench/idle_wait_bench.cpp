// What a door costs while its caller sits at the game screen and types
// nothing: the real program on a pseudo-terminal line (its COM1), measured
// from outside over QL_BENCH_SECONDS (60): its CPU time (milliseconds a
// minute and the share of a core), how often it wakes up, and, in a second
// stretch as long with strace attached, its system calls a second and
// which they are. The goal: at most 0.5 wake-ups a second.
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/idle_door.h"
#include "bench/trace.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Sample {
  double cpu;
  double wakeUps;
  SteadyClock::time_point when;
};

Sample SampleOf(pid_t pid) { return {bench::CpuSecondsOf(pid), bench::WakeUpsOf(pid), SteadyClock::now()}; }

}  // namespace

int main() {
  bench::IdleDoor idle;
  if (!idle.ready()) {
    std::fprintf(stderr, "idle_wait: the board never came\n%s", idle.Log().c_str());
    return 1;
  }
  // The door settles into its key wait.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int seconds = bench::MeasureSeconds();
  const Sample before = SampleOf(idle.pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const Sample after = SampleOf(idle.pid());
  const double wall = std::chrono::duration<double>(after.when - before.when).count();
  const double cpu = after.cpu - before.cpu;
  std::printf("idle_wait: one door at the game screen over %.0f s: CPU %.2f ms a minute = %.4f%% of "
              "a core; %.2f wake-ups a second (goal: at most 0.5)\n",
              wall, 60000.0 * cpu / wall, 100.0 * cpu / wall, (after.wakeUps - before.wakeUps) / wall);
  if (!bench::CanTrace()) {
    std::printf("idle_wait: no strace (%s): system calls not counted\n", bench::kStrace);
    return 0;
  }
  bench::SyscallCount count(idle.pid());
  const auto start = SteadyClock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const bench::Calls calls = count.Finish();
  const double traced = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::printf("idle_wait: %.2f system calls a second:", static_cast<double>(bench::Total(calls)) / traced);
  for (const auto& [name, n] : calls) {
    if (name != "total") std::printf(" %s %.2f", name.c_str(), static_cast<double>(n) / traced);
  }
  std::printf("\n");
  return 0;
}
