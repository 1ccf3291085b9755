// What a board's idle doors cost together: 64 doors, the real program,
// each with its caller sitting at the game screen on a pseudo-terminal line
// of its own, measured from outside over QL_BENCH_SECONDS (60): the CPU
// time of all 64 (milliseconds a minute and the share of one core; goal:
// under 0.3%) and how often each door wakes up (goal: at most 0.5 a second).
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/idle_door.h"

namespace {

constexpr int kDoors = 64;

struct Sample {
  double cpu = 0;
  double wakeUps = 0;
};

Sample SampleOf(const std::vector<std::unique_ptr<bench::IdleDoor>>& doors) {
  Sample sample;
  for (const auto& door : doors) {
    sample.cpu += bench::CpuSecondsOf(door->pid());
    sample.wakeUps += bench::WakeUpsOf(door->pid());
  }
  return sample;
}

}  // namespace

int main() {
  std::vector<std::unique_ptr<bench::IdleDoor>> doors;
  for (int i = 0; i < kDoors; ++i) {
    doors.push_back(std::make_unique<bench::IdleDoor>());
    if (!doors.back()->ready()) {
      std::fprintf(stderr, "idle_scale: door %d never showed its board\n%s", i + 1,
                   doors.back()->Log().c_str());
      return 1;
    }
  }
  // Every door settles into its key wait.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int seconds = bench::MeasureSeconds();
  const Sample before = SampleOf(doors);
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const Sample after = SampleOf(doors);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = after.cpu - before.cpu;
  std::printf("idle_scale: %d doors at the game screen over %.0f s: CPU %.1f ms a minute together "
              "= %.3f%% of one core (goal: under 0.3%%), %.2f ms a minute per door; %.2f wake-ups "
              "a second per door (goal: at most 0.5)\n",
              kDoors, wall, 60000.0 * cpu / wall, 100.0 * cpu / wall, 60000.0 * cpu / wall / kDoors,
              (after.wakeUps - before.wakeUps) / wall / kDoors);
  return 0;
}
