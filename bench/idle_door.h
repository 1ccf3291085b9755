// A door whose caller sits at the game screen and types nothing, as the
// idle benchmarks run it: the real program started as a board starts it,
// on COM1 (a pseudo-terminal named by GATEWERKS_COM1), in a door directory
// of its own, with the real clock; and what such a door costs, read from
// outside it: its CPU time (the scheduler's own count) and its wake-ups
// (voluntary context switches: one each time it returns from its wait).
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/session.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace bench {

class IdleDoor {
 public:
  // Starts the door and waits until the board with its first letter is on
  // the caller's screen; the door then waits for the caller's key (the
  // game gives up after 180 seconds without one).
  IdleDoor() {
    PrepareDoorDirectory(dir_);
    door_ = std::make_unique<testsupport::DoorRun>(
        testsupport::DoorRunOptions{.directory = dir_.path(),
                                    .arguments = {"QLEXOR.CFG"},
                                    .line = testsupport::DoorLine::kSerialPort});
    ready_ = testsupport::BoardReady(*door_);
  }
  bool ready() const { return ready_; }
  pid_t pid() const { return door_->pid(); }
  std::string Log() const { return door_->Log(); }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::DoorRun> door_;
  bool ready_ = false;
};

// The seconds one measurement lasts: QL_BENCH_SECONDS, 60 by default, at
// most 75 (two fit in the game's 180-second key wait).
inline int MeasureSeconds() {
  const char* asked = std::getenv("QL_BENCH_SECONDS");
  return std::clamp(asked != nullptr ? std::atoi(asked) : 60, 1, 75);
}

// The number after `key` on a line of /proc/<pid>/<file>, or the file's
// first number when `key` is empty.
inline double ProcNumber(pid_t pid, const std::string& file, const std::string& key = "") {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  double value = 0;
  if (key.empty()) {
    in >> value;
    return value;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  }
  return value;
}

inline double CpuSecondsOf(pid_t pid) { return ProcNumber(pid, "schedstat") / 1e9; }

inline double WakeUpsOf(pid_t pid) { return ProcNumber(pid, "status", "voluntary_ctxt_switches:"); }

}  // namespace bench
