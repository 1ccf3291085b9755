// What a crowded door directory costs the door: boards that keep their doors
// in one directory, or years of old bulletins beside the game's files. The
// door is started as a board starts it ("/FD" on a pseudo-terminal, the
// caller's terminal answering at once) in a door directory as the examples
// make it, and in the same directory with 2,000 other files, sessions in
// the two taken by turns. Per stretch, the medians of the runs: the door's
// CPU time to its first game screen, for the key that ends a round (the
// seventh letter to the results, with the player file, the champion, the
// lists and the bulletins written) and for the key that brings the next
// board. Goal: each within 1.3 times its figure in the plain directory. Where strace is installed, one more run
// counts what each stretch does with the disk: the times it lists the door
// directory, and its fsync and fdatasync calls.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/session.h"
#include "bench/trace.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRuns = 9;
constexpr int kOtherFiles = 2000;
constexpr int kLastMove = testsupport::kRoundMoves - 1;
constexpr int kStatisticsRow = 20;  // "#PLAYS) Today: 1 of 5      Total: 1"
constexpr const char* kTracedCalls = "getdents64,fsync,fdatasync";

// The moments of a session where a figure is read: the first game screen,
// the seventh letter about to be placed, the round's results on the screen,
// the next board on the screen.
enum Mark { kFirstScreen, kLastKey, kResults, kNextBoard, kMarks };
using Readings = std::array<double, kMarks>;

// The stretches measured, each from one mark to another (the start-up from
// the start of the program).
enum Stretch { kStartUp, kRoundEnd, kNextRound, kStretches };
constexpr const char* kStretchNames[kStretches] = {"start-up to the first screen",
                                                   "the key that ends a round",
                                                   "the key for the next board"};
using Figures = std::array<double, kStretches>;

Figures StretchesOf(const Readings& at) {
  return {at[kFirstScreen], at[kResults] - at[kLastKey], at[kNextBoard] - at[kResults]};
}

// The other files: bulletins of past years, in the spellings DOS boards
// leave (some in small letters), none of them a name of the game's.
void AddOtherFiles(const testsupport::TempDir& dir) {
  for (int n = 0; n < kOtherFiles; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, n % 3 == 0 ? "blt%05d.ans" : "BLT%05d.ANS", n);
    dir.Write(name, "Old bulletin\r\n");
  }
}

// A session of one round, `read` called at each mark (at once when the
// mark's screen has come, before the line is let settle); false when the
// game did not go as played.
bool PlayMarked(testsupport::DoorRun& door, const std::function<void(Mark)>& read) {
  auto readWhen = [&](Mark mark, const std::function<bool()>& ready) {
    return door.WaitFor([&] {
      if (!ready()) return false;
      read(mark);
      return true;
    });
  };
  auto resultsShown = [&] {
    return door.screen().RowText(11).find("Press ENTER") != std::string::npos;
  };
  if (!readWhen(kFirstScreen, [&] { return testsupport::BoardShown(door); })) return false;
  for (int move = 0; move < kLastMove; ++move) testsupport::PlaceLetter(door, move);
  read(kLastKey);
  door.Press("3");
  if (!readWhen(kResults, resultsShown)) return false;
  // The next board has come when the statistics panel counts the round
  // played (the panel is drawn after the round start's reads and writes).
  const std::string statistics = door.screen().RowText(kStatisticsRow);
  door.Press("x");
  if (!readWhen(kNextBoard, [&] {
        return !resultsShown() && door.screen().RowText(kStatisticsRow) != statistics &&
               testsupport::BoardShown(door);
      })) {
    return false;
  }
  door.Press("Q");
  door.WaitForText(23, "ENTER");
  door.Press("\r");
  return door.Exit() == 0;
}

// The door's CPU time in each stretch of one session.
bool CpuOfSession(const testsupport::TempDir& dir, Figures& cpu) {
  testsupport::DoorRun door({.directory = dir.path(),
                             .arguments = {"QLEXOR.CFG", "/FD"},
                             .line = testsupport::DoorLine::kStandardCooked});
  Readings at{};
  if (!PlayMarked(door, [&](Mark mark) { at[mark] = door.CpuSeconds(); })) return false;
  cpu = StretchesOf(at);
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The CPU time of each stretch in both directories, sessions taken by turns
// so that both meet the same load on the host: the medians of each, and of
// the ratio of the two in each pair of sessions. False when a session
// failed.
struct Compared {
  Figures plain{}, crowded{}, ratio{};
};

bool CompareCpu(const testsupport::TempDir& plainDir, const testsupport::TempDir& crowdedDir,
                Compared& compared) {
  std::array<std::vector<double>, kStretches> plain, crowded, ratios;
  for (int run = 0; run < kRuns; ++run) {
    Figures a{}, b{};
    if (!CpuOfSession(plainDir, a) || !CpuOfSession(crowdedDir, b)) return false;
    for (int s = 0; s < kStretches; ++s) {
      plain[s].push_back(a[s]);
      crowded[s].push_back(b[s]);
      ratios[s].push_back(b[s] / a[s]);
    }
  }
  for (int s = 0; s < kStretches; ++s) {
    compared.plain[s] = Median(plain[s]);
    compared.crowded[s] = Median(crowded[s]);
    compared.ratio[s] = Median(ratios[s]);
  }
  return true;
}

struct DiskWork {
  Figures listings{};
  Figures syncs{};
};

// One session under strace: the listings of the directory and the syncs of
// each stretch.
bool DiskWorkOfSession(const testsupport::TempDir& dir, DiskWork& work) {
  const bench::TracedProgram traced(std::string(QL_BINARY_DIR) + "/qlexor", kTracedCalls);
  testsupport::DoorRun door({.directory = dir.path(),
                             .arguments = {"QLEXOR.CFG", "/FD"},
                             .line = testsupport::DoorLine::kStandardCooked,
                             .program = traced.script()});
  Readings listings{}, syncs{};
  const bool played = PlayMarked(door, [&](Mark mark) {
    const std::string trace = traced.Text();
    listings[mark] = bench::Listings(trace, dir.path());
    syncs[mark] = bench::CallsNamed(trace, "fsync") + bench::CallsNamed(trace, "fdatasync");
  });
  work.listings = StretchesOf(listings);
  work.syncs = StretchesOf(syncs);
  return played;
}

void Report(const Compared& cpu) {
  for (int s = 0; s < kStretches; ++s) {
    std::printf("door_directory: %s: CPU %.2f ms in the plain directory, %.2f ms beside 2,000 "
                "other files (medians of %d sessions each, taken by turns): %.2f x (goal: under "
                "1.3)\n",
                kStretchNames[s], 1000 * cpu.plain[s], 1000 * cpu.crowded[s], kRuns, cpu.ratio[s]);
  }
}

void ReportDiskWork(const char* what, const DiskWork& work) {
  for (int s = 0; s < kStretches; ++s) {
    std::printf("door_directory: %s, %s: %.0f listings of the door directory, %.0f fsync/fdatasync calls\n",
                what, kStretchNames[s], work.listings[s], work.syncs[s]);
  }
}

}  // namespace

int main() {
  testsupport::TempDir plain, crowded;
  for (const testsupport::TempDir* dir : {&plain, &crowded}) bench::PrepareDoorDirectory(*dir);
  AddOtherFiles(crowded);
  // A first session makes the game's files, as on a board where the door has run.
  Figures unused{};
  Compared cpu;
  if (!CpuOfSession(plain, unused) || !CpuOfSession(crowded, unused) ||
      !CompareCpu(plain, crowded, cpu)) {
    std::fprintf(stderr, "door_directory: a session did not go as played\n");
    return 1;
  }
  Report(cpu);
  if (!bench::CanTrace()) return 0;
  DiskWork plainWork, crowdedWork;
  if (!DiskWorkOfSession(plain, plainWork) || !DiskWorkOfSession(crowded, crowdedWork)) {
    std::fprintf(stderr, "door_directory: a traced session did not go as played\n");
    return 1;
  }
  ReportDiskWork("plain directory", plainWork);
  ReportDiskWork("2,000 other files", crowdedWork);
  return 0;
}
