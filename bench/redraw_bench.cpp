// What a full redraw of the game screen (the R key) costs the door, against
// the floor: a process that reads the same key from a pseudo-terminal and
// writes the same bytes back in one call. The door runs as a board starts it
// ("/FD" on a pseudo-terminal: no sysop sees its screen), and on COM1 with
// the sysop's terminal showing the local screen. Door and floor take turns,
// kRounds rounds of kRedraws redraws each; per redraw, the medians of the
// door's CPU time and the floor's, and of the ratio of the two in each pair
// of rounds (goal: under 2 without a sysop's screen); and the bytes a
// redraw sends.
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

constexpr int kRedraws = 20;
constexpr int kRounds = 15;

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

// Presses R and waits for `length` more bytes: the whole redraw (and not
// for the line to stay quiet after it, which would count the door's idle
// waiting too).
void Redraw(testsupport::DoorRun& door, std::size_t length) {
  const std::size_t until = door.bytes().size() + length;
  door.Press("R");
  door.WaitUntil([&] { return door.bytes().size() >= until; });
}

// The bytes of one redraw, once the door has settled at its board.
std::string RedrawBytes(testsupport::DoorRun& door) {
  const std::size_t before = door.bytes().size();
  door.Press("R");
  door.WaitFor([&] { return door.bytes().size() > before + 1000 && testsupport::BoardShown(door); });
  door.Settle();
  return door.bytes().substr(before);
}

// The door's CPU per redraw over kRedraws of them.
double DoorCpuPerRedraw(testsupport::DoorRun& door, std::size_t length) {
  const double before = door.CpuSeconds();
  for (int i = 0; i < kRedraws; ++i) Redraw(door, length);
  return (door.CpuSeconds() - before) / kRedraws;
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

class Floor {
 public:
  explicit Floor(const std::string& bytes) : length_(bytes.size()) {
    const int slave = pty_.OpenSlave();
    pid_ = fork();
    if (pid_ == 0) AnswerKeys(slave, bytes);
    close(slave);
  }
  ~Floor() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Its CPU per answer over kRedraws keys.
  double CpuPerAnswer() {
    const double before = CpuSecondsOf(pid_);
    for (int i = 0; i < kRedraws; ++i) {
      pty_.Send("R");
      Drain(pty_, length_);
    }
    return (CpuSecondsOf(pid_) - before) / kRedraws;
  }

 private:
  testsupport::PtyPair pty_;
  std::size_t length_;
  pid_t pid_ = -1;
};

// The door's cost per redraw beside the floor's, in rounds taken by turns
// so that both meet the same load on the host.
bool Report(const char* what, testsupport::DoorRun& door, bool goal) {
  if (!testsupport::BoardReady(door)) {
    std::fprintf(stderr, "redraw: no board %s\n%s", what, door.Log().c_str());
    return false;
  }
  const std::string bytes = RedrawBytes(door);
  Floor floor(bytes);
  std::vector<double> doorRounds, floorRounds, ratios;
  for (int round = 0; round < kRounds; ++round) {
    doorRounds.push_back(DoorCpuPerRedraw(door, bytes.size()));
    floorRounds.push_back(floor.CpuPerAnswer());
    ratios.push_back(doorRounds.back() / floorRounds.back());
  }
  std::printf("redraw: %s: %zu bytes a redraw, door CPU %.3f ms, floor %.3f ms (medians of %d "
              "rounds of %d), %.2f x the floor%s\n",
              what, bytes.size(), 1000 * Median(doorRounds), 1000 * Median(floorRounds), kRounds,
              kRedraws, Median(ratios), goal ? " (goal: under 2)" : "");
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
