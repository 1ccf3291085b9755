// How long a caller looks at a blank screen: from starting the door as a
// board does ("/FD", standard I/O) to its first full game screen, with the
// caller's terminal answering the door's probe at once and after 150 ms (a
// telnet round trip), on a pseudo-terminal and on a socket; beside starting
// /bin/true the same way. The goal is under 50 ms plus the answer's delay.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/session.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kStarts = 5;

double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Start {
  const char* what;
  testsupport::DoorLine line;
  std::chrono::milliseconds answerDelay;
};

// From the fork to the moment the whole board with its first letter is on
// the caller's screen; a negative time when it never came. The door
// directory is one a door has run in before (its game files made).
double ToFirstScreen(const testsupport::TempDir& dir, const Start& start) {
  const auto before = SteadyClock::now();
  testsupport::DoorRun door({.directory = dir.path(),
                             .arguments = {"QLEXOR.CFG", "/FD"},
                             .line = start.line,
                             .answerDelay = start.answerDelay});
  SteadyClock::time_point shown{};
  const bool came = door.WaitFor([&] {
    if (!testsupport::BoardShown(door)) return false;
    shown = SteadyClock::now();
    return true;
  });
  return came ? Seconds(shown - before) : -1;
}

double TrueStart() {
  const auto before = SteadyClock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/true", "true", static_cast<char*>(nullptr));
    _exit(127);
  }
  waitpid(pid, nullptr, 0);
  return Seconds(SteadyClock::now() - before);
}

}  // namespace

int main() {
  const Start starts[] = {
      {"a pseudo-terminal answering at once", testsupport::DoorLine::kStandardCooked, 0ms},
      {"a pseudo-terminal answering after 150 ms", testsupport::DoorLine::kStandardCooked, 150ms},
      {"a socket answering at once", testsupport::DoorLine::kStandardSocket, 0ms},
  };
  double trueStart = 0;
  for (int i = 0; i < kStarts; ++i) trueStart += TrueStart() / kStarts;
  testsupport::TempDir dir;
  bench::PrepareDoorDirectory(dir);
  ToFirstScreen(dir, starts[0]);  // the game's files made, as on a board
  for (const Start& start : starts) {
    double total = 0, longest = 0;
    for (int i = 0; i < kStarts; ++i) {
      const double seconds = ToFirstScreen(dir, start);
      if (seconds < 0) {
        std::fprintf(stderr, "door_start: no game screen on %s\n", start.what);
        return 1;
      }
      total += seconds;
      longest = std::max(longest, seconds);
    }
    std::printf("door_start: /FD on %s: first full game screen after %.3f s (mean of %d, "
                "longest %.3f s); /bin/true %.4f s\n",
                start.what, total / kStarts, kStarts, longest, trueStart);
  }
  return 0;
}
