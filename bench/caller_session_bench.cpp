// What a caller's session costs: a scripted caller plays 20 whole rounds
// over a pseudo-terminal (the door's COM1). Measured per round: the door's
// CPU time, the bytes it sends, and the CPU time against the time those
// bytes take on a 33,600 bit/s line (8-N-1: ten bits a byte); the goal is
// under 1%. Then start-up: from starting the door with "/FD" on a socket to
// its first full game screen, against starting /bin/true the same way.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kRounds = 20;
constexpr double kLineBitsPerSecond = 33600;
constexpr double kBitsPerByte = 10;

// A door directory whose caller may play as often as he likes, and his
// DOOR.SYS with a day's minutes.
void PrepareDirectory(const testsupport::TempDir& dir) {
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nBench Board\r\nAda\r\nLovelace\r\n999\r\n0\r\n1\r\n");
  std::string doorSys = "COM1:\r\n33600\r\n8\r\n1\r\n33600\r\nY\r\nN\r\nN\r\nN\r\nBench Caller\r\n";
  for (int line = 11; line <= 52; ++line) {
    doorSys += (line == 19 ? "1440" : line == 20 ? "GR" : line == 15 ? "10" : "") + std::string("\r\n");
  }
  dir.Write("DOOR.SYS", doorSys);
}

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  testsupport::TempDir dir;
  PrepareDirectory(dir);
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
      testsupport::PlayRound(door);
      if (!door.WaitForText(11, "Press ENTER")) {
        std::fprintf(stderr, "caller_session: round %d was not scored\n", round);
        return 1;
      }
      door.Press("x");
      door.WaitFor([&] { return door.screen().RowText(11).find("Press ENTER") == std::string::npos; });
      if (!testsupport::BoardReady(door)) {
        std::fprintf(stderr, "caller_session: no board after round %d\n", round);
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

  // Start-up over "/FD": to the first full game screen, and /bin/true.
  constexpr int kStarts = 5;
  double doorStart = 0, trueStart = 0;
  for (int i = 0; i < kStarts; ++i) {
    testsupport::TempDir startDir;
    PrepareDirectory(startDir);
    const auto before = SteadyClock::now();
    testsupport::DoorRun door({.directory = startDir.path(),
                               .arguments = {"QLEXOR.CFG", "/FD"},
                               .line = testsupport::DoorLine::kStandardSocket});
    // The moment the whole board with its first letter is on the screen.
    SteadyClock::time_point shown{};
    door.WaitFor([&] {
      const char c = door.Letter(14, 10);
      const bool ready = door.screen().RowText(19).find("Q - Quit to BBS") != std::string::npos &&
                         c >= 'A' && c <= 'Z';
      if (ready) shown = SteadyClock::now();
      return ready;
    });
    doorStart += Seconds(shown - before);
    const auto trueBefore = SteadyClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/true", "true", static_cast<char*>(nullptr));
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    trueStart += Seconds(SteadyClock::now() - trueBefore);
  }
  std::printf("caller_session: start-up over /FD to the first full game screen %.3f s "
              "(of which the terminal probe waits 2 s); /bin/true %.4f s (mean of %d)\n",
              doorStart / kStarts, trueStart / kStarts, kStarts);
  return 0;
}
