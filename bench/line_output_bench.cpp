// What the caller's screen costs the host: a caller on a pseudo-terminal
// (the door's COM1) has the screen redrawn 20 times (the R key, each
// waited for), then plays 5 whole rounds. Per redraw and per round: the
// door's write calls and the bytes it sends (from /proc/<pid>/io), its CPU
// time per KB sent, and, when strace is installed, every system call it
// makes, counted in a second pass with strace attached (CPU is measured
// without it); "net" takes away what the door's key wait spends in the same
// time anyway (its passes, measured over 3 idle seconds).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench/session.h"
#include "bench/trace.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRedraws = 20;
constexpr int kRounds = 5;
constexpr auto kIdleTime = std::chrono::seconds(3);


// A field of /proc/<pid>/io ("syscw", "wchar").
long long ProcIo(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  while (in >> name >> value) {
    if (name == field + ":") return value;
  }
  return -1;
}

// What one stretch of the session cost.
struct Cost {
  long long writeCalls = 0;
  std::size_t bytes = 0;
  double cpuSeconds = 0;
  double seconds = 0;  // of the clock on the wall
};

using bench::Calls;
using bench::Total;
using SteadyClock = std::chrono::steady_clock;

Cost Measure(testsupport::DoorRun& door, const std::function<void()>& stretch) {
  const long long writesBefore = ProcIo(door.pid(), "syscw");
  const std::size_t bytesBefore = door.bytes().size();
  const double cpuBefore = door.CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  stretch();
  return {ProcIo(door.pid(), "syscw") - writesBefore, door.bytes().size() - bytesBefore,
          door.CpuSeconds() - cpuBefore,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// Presses R and waits until the redraw has come whole.
void Redraw(testsupport::DoorRun& door) {
  const std::size_t before = door.bytes().size();
  door.Press("R");
  door.WaitFor([&] { return door.bytes().size() > before + 1000 && testsupport::BoardShown(door); });
}

// The system calls of a stretch, and how long it took.
struct Traced {
  Calls calls;
  double seconds = 0;
};

Traced Trace(pid_t pid, const std::function<void()>& stretch) {
  bench::Attached count(pid, std::string(P_tmpdir) + "/line_output_bench.strace", {"-c"});
  const auto start = SteadyClock::now();
  stretch();
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  return {bench::CallsOfSummary(count.Finish()), seconds};
}

// What the waiting door spends a second anyway.
struct Idle {
  double cpuSeconds = 0;
  double calls = 0;
};

void Report(const char* what, int count, const Cost& cost, const Traced& traced, const Idle& idle) {
  const double kilobytes = static_cast<double>(cost.bytes) / 1024.0;
  const double netCpu = cost.cpuSeconds - idle.cpuSeconds * cost.seconds;
  std::printf("line_output: per %s: %.0f bytes sent in %.1f write calls (%.0f bytes a call), "
              "CPU %.3f ms per KB sent, net %.3f",
              what, static_cast<double>(cost.bytes) / count,
              static_cast<double>(cost.writeCalls) / count,
              cost.writeCalls ? static_cast<double>(cost.bytes) / static_cast<double>(cost.writeCalls) : 0.0,
              kilobytes > 0 ? 1000.0 * cost.cpuSeconds / kilobytes : 0.0,
              kilobytes > 0 ? 1000.0 * netCpu / kilobytes : 0.0);
  if (Total(traced.calls) > 0) {
    const double net = static_cast<double>(Total(traced.calls)) - idle.calls * traced.seconds;
    std::printf("; system calls %.1f, net %.1f (", static_cast<double>(Total(traced.calls)) / count,
                net / count);
    const char* separator = "";
    for (const auto& [name, n] : traced.calls) {
      if (name == "total" || n < count) continue;
      std::printf("%s%s %.1f", separator, name.c_str(), static_cast<double>(n) / count);
      separator = ", ";
    }
    std::printf(")");
  }
  std::printf("\n");
}

}  // namespace

int main() {
  testsupport::TempDir dir;
  bench::PrepareDoorDirectory(dir);
  testsupport::DoorRun door({.directory = dir.path(),
                             .arguments = {"QLEXOR.CFG"},
                             .line = testsupport::DoorLine::kSerialPort});
  if (!testsupport::BoardReady(door)) {
    std::fprintf(stderr, "line_output: the board never came\n%s", door.Log().c_str());
    return 1;
  }
  const bool traced = bench::CanTrace();
  auto redraws = [&] {
    for (int i = 0; i < kRedraws; ++i) Redraw(door);
  };
  bool played = true;
  auto rounds = [&] {
    for (int i = 0; i < kRounds && played; ++i) played = bench::PlayWholeRound(door);
  };

  Idle idle;
  const Cost waiting = Measure(door, [] { std::this_thread::sleep_for(kIdleTime); });
  idle.cpuSeconds = waiting.cpuSeconds / waiting.seconds;
  if (traced) {
    const Traced idleCalls = Trace(door.pid(), [] { std::this_thread::sleep_for(kIdleTime); });
    idle.calls = static_cast<double>(Total(idleCalls.calls)) / idleCalls.seconds;
  }
  std::printf("line_output: the waiting door spends %.3f ms of CPU and %.1f system calls a second\n",
              1000.0 * idle.cpuSeconds, idle.calls);

  const Cost redrawCost = Measure(door, redraws);
  const Traced redrawCalls = traced ? Trace(door.pid(), redraws) : Traced{};
  Report("redraw", kRedraws, redrawCost, redrawCalls, idle);

  const Cost roundCost = Measure(door, rounds);
  const Traced roundCalls = traced && played ? Trace(door.pid(), rounds) : Traced{};
  if (!played) {
    std::fprintf(stderr, "line_output: a round did not end on a new board\n");
    return 1;
  }
  Report("round", kRounds, roundCost, roundCalls, idle);
  door.Press("Q");
  door.WaitForText(23, "ENTER");
  door.Press("\r");
  door.Exit();
  return 0;
}
