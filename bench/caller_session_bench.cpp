// What a caller's session costs: a scripted caller plays 20 whole rounds
// over a pseudo-terminal (the door's COM1). Measured per round: the door's
// CPU time, the bytes it sends, and the CPU time against the time those
// bytes take on a 33,600 bit/s line (8-N-1: ten bits a byte); the goal is
// under 1%. (Start-up is door_start_bench's.)
#include <chrono>
#include <cstdio>

#include "bench/session.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kRounds = 20;
constexpr double kLineBitsPerSecond = 33600;
constexpr double kBitsPerByte = 10;

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  testsupport::TempDir dir;
  bench::PrepareDoorDirectory(dir);
  double cpuStart = 0, cpuEnd = 0;
  std::size_t bytesStart = 0, bytesEnd = 0;
  SteadyClock::duration wall{};
  {
    testsupport::DoorRun door({.directory = dir.path(),
                               .arguments = {"QLEXOR.CFG"},
                               .line = testsupport::DoorLine::kSerialPort});
    if (!testsupport::BoardReady(door)) {
      std::fprintf(stderr, "caller_session: the board never came\n%s", door.Log().c_str());
      return 1;
    }
    cpuStart = door.CpuSeconds();
    bytesStart = door.bytes().size();
    const auto wallStart = SteadyClock::now();
    for (int round = 1; round <= kRounds; ++round) {
      if (!bench::PlayWholeRound(door)) {
        std::fprintf(stderr, "caller_session: round %d\n", round);
        return 1;
      }
    }
    cpuEnd = door.CpuSeconds();
    bytesEnd = door.bytes().size();
    wall = SteadyClock::now() - wallStart;
    door.Press("Q");
    door.WaitForText(23, "ENTER");
    door.Press("\r");
    door.Exit();
  }
  const double cpuPerRound = (cpuEnd - cpuStart) / kRounds;
  const double bytesPerRound = static_cast<double>(bytesEnd - bytesStart) / kRounds;
  const double lineSecondsPerRound = bytesPerRound * kBitsPerByte / kLineBitsPerSecond;
  std::printf("caller_session: %d rounds in %.1f s wall; per round: door CPU %.4f s, %.0f bytes "
              "sent (%.3f s of a 33,600 bit/s line), CPU/line time %.2f%% (goal: under 1%%)\n",
              kRounds, Seconds(wall), cpuPerRound, bytesPerRound, lineSecondsPerRound,
              100.0 * cpuPerRound / lineSecondsPerRound);
  return 0;
}
