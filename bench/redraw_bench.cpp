// What a full redraw of the game screen (the R key) costs the door, against
// the floor: a process that reads the same key from a pseudo-terminal and
// writes the same bytes back in one call. The door runs as a board starts it
// ("/FD" on a pseudo-terminal: no sysop sees its screen), and on COM1 with
// the sysop's terminal showing the local screen. Per redraw, the median of
// kRounds rounds of kRedraws redraws: the door's CPU time, the bytes it
// sends, and the ratio to the floor's (goal: under 2 without a sysop's
// screen).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/session.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRedraws = 50;
constexpr int kRounds = 7;

double CpuSecondsOf(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Presses R and waits for `length` more bytes: the whole redraw.
void Redraw(testsupport::DoorRun& door, std::size_t length) {
  const std::size_t until = door.bytes().size() + length;
  door.Press("R");
  door.WaitFor([&] { return door.bytes().size() >= until; });
}

// The bytes of one redraw, once the door has settled at its board.
std::string RedrawBytes(testsupport::DoorRun& door) {
  const std::size_t before = door.bytes().size();
  door.Press("R");
  door.WaitFor([&] { return door.bytes().size() > before + 1000 && testsupport::BoardShown(door); });
  door.Settle();
  return door.bytes().substr(before);
}

// The door's median CPU per redraw; the bytes of a redraw into `bytes`.
double DoorCpuPerRedraw(testsupport::DoorRun& door, std::string& bytes) {
  bytes = RedrawBytes(door);
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const double before = door.CpuSeconds();
    for (int i = 0; i < kRedraws; ++i) Redraw(door, bytes.size());
    rounds.push_back((door.CpuSeconds() - before) / kRedraws);
  }
  return Median(rounds);
}

// The floor: a process on the slave of a pseudo-terminal that waits for a
// key and answers it with `bytes` in one write (as often as the line takes
// them), until the line closes.
[[noreturn]] void AnswerKeys(int line, const std::string& bytes) {
  for (;;) {
    pollfd in{line, POLLIN, 0};
    char key = 0;
    if (poll(&in, 1, -1) < 0 || read(line, &key, 1) != 1) _exit(0);
    std::string_view rest(bytes);
    while (!rest.empty()) {
      const ssize_t n = write(line, rest.data(), rest.size());
      if (n > 0) {
        rest.remove_prefix(static_cast<std::size_t>(n));
      } else {
        pollfd out{line, POLLOUT, 0};
        poll(&out, 1, -1);
      }
    }
  }
}

// Reads from the master until `length` bytes came.
void Drain(testsupport::PtyPair& pty, std::size_t length) {
  char buffer[8192];
  for (std::size_t got = 0; got < length;) {
    pollfd in{pty.master(), POLLIN, 0};
    poll(&in, 1, 1000);
    const ssize_t n = read(pty.master(), buffer, sizeof buffer);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
}

double FloorCpuPerRedraw(const std::string& bytes) {
  testsupport::PtyPair pty;
  const int slave = pty.OpenSlave();
  const pid_t pid = fork();
  if (pid == 0) AnswerKeys(slave, bytes);
  close(slave);
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const double before = CpuSecondsOf(pid);
    for (int i = 0; i < kRedraws; ++i) {
      pty.Send("R");
      Drain(pty, bytes.size());
    }
    rounds.push_back((CpuSecondsOf(pid) - before) / kRedraws);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return Median(rounds);
}

// The door's cost per redraw beside the floor's.
bool Report(const char* what, testsupport::DoorRun& door, bool goal) {
  if (!testsupport::BoardReady(door)) {
    std::fprintf(stderr, "redraw: no board %s\n%s", what, door.Log().c_str());
    return false;
  }
  std::string bytes;
  const double cpu = DoorCpuPerRedraw(door, bytes);
  const double floor = FloorCpuPerRedraw(bytes);
  std::printf("redraw: %s: %zu bytes a redraw, door CPU %.3f ms, floor %.3f ms, %.2f x the floor%s\n",
              what, bytes.size(), 1000 * cpu, 1000 * floor, cpu / floor,
              goal ? " (goal: under 2)" : "");
  return true;
}

}  // namespace

int main() {
  testsupport::TempDir dir;
  bench::PrepareDoorDirectory(dir);
  testsupport::DoorRun board({.directory = dir.path(),
                              .arguments = {"QLEXOR.CFG", "/FD"},
                              .line = testsupport::DoorLine::kStandardCooked});
  if (!Report("\"/FD\", no sysop's screen", board, true)) return 1;
  testsupport::DoorRun watched({.directory = dir.path(),
                                .arguments = {"QLEXOR.CFG"},
                                .line = testsupport::DoorLine::kSerialPort,
                                .sysopTerminal = true});
  return Report("COM1, the sysop's terminal showing the screen", watched, false) ? 0 : 1;
}
