// What idle doors hold in memory: doors started as a board starts them
// ("/FD" on a pseudo-terminal) in a door directory where the door has run
// before, each waiting at its first game screen for a key. For one door, its private dirty memory (what no other process can
// share with it; goal: at most 250 kB), its proportional set size (Pss:
// shared pages divided among their sharers) and where the private dirty
// memory lies; for 64 such doors of one board, the sum of their Pss (goal:
// under 20 MB) and their private dirty memory each.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/session.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

constexpr int kDoors = 64;
constexpr std::size_t kPlacesShown = 8;

// A field of /proc/<pid>/smaps_rollup in kB ("Pss", "Private_Dirty").
long RollupKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The private dirty kB of each mapping of a process, by what is mapped (a
// file's name, "[heap]", "[stack]", or "anonymous").
std::map<std::string, long> PrivateDirtyByMapping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> byName;
  std::string name = "anonymous";
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
      // "start-end perms offset dev inode [name]"
      std::string perms, offset, dev, inode, path;
      words >> perms >> offset >> dev >> inode >> path;
      name = path.empty() ? "anonymous" : path.substr(path.rfind('/') + 1);
    } else if (first == "Private_Dirty:") {
      long kb = 0;
      words >> kb;
      byName[name] += kb;
    }
  }
  return byName;
}

std::unique_ptr<testsupport::DoorRun> IdleDoor(const testsupport::TempDir& dir) {
  auto door = std::make_unique<testsupport::DoorRun>(
      testsupport::DoorRunOptions{.directory = dir.path(),
                                  .arguments = {"QLEXOR.CFG", "/FD"},
                                  .line = testsupport::DoorLine::kStandardCooked});
  if (!testsupport::BoardReady(*door)) return nullptr;
  return door;
}

void ReportOne(pid_t pid) {
  std::printf("door_memory: one idle door: private dirty %ld kB (goal: at most 250 kB), "
              "Pss %ld kB, Rss %ld kB\n",
              RollupKb(pid, "Private_Dirty"), RollupKb(pid, "Pss"), RollupKb(pid, "Rss"));
  const std::map<std::string, long> byName = PrivateDirtyByMapping(pid);
  std::vector<std::pair<long, std::string>> places;
  for (const auto& [name, kb] : byName) {
    if (kb > 0) places.emplace_back(kb, name);
  }
  std::sort(places.rbegin(), places.rend());
  places.resize(std::min(places.size(), kPlacesShown));
  std::printf("door_memory:   private dirty by mapping:");
  for (const auto& [kb, name] : places) std::printf(" %s %ld kB;", name.c_str(), kb);
  std::printf("\n");
}

}  // namespace

int main() {
  testsupport::TempDir dir;
  bench::PrepareDoorDirectory(dir);
  // A door has run there before, as on a board: the game's files are made.
  if (!IdleDoor(dir)) {
    std::fprintf(stderr, "door_memory: the first door never showed its board\n");
    return 1;
  }
  std::vector<std::unique_ptr<testsupport::DoorRun>> doors;
  for (int i = 0; i < kDoors; ++i) {
    doors.push_back(IdleDoor(dir));
    if (!doors.back()) {
      std::fprintf(stderr, "door_memory: door %d never showed its board\n", i + 1);
      return 1;
    }
    // The first door alone, settled into its wait.
    if (i == 0) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ReportOne(doors.front()->pid());
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long pss = 0, dirty = 0, mostDirty = 0;
  for (const auto& door : doors) {
    pss += RollupKb(door->pid(), "Pss");
    const long kb = RollupKb(door->pid(), "Private_Dirty");
    dirty += kb;
    mostDirty = std::max(mostDirty, kb);
  }
  std::printf("door_memory: %d idle doors: Pss %.1f MB together (goal: under 20 MB); private "
              "dirty %ld kB a door on average, %ld kB the most\n",
              kDoors, pss / 1024.0, dirty / kDoors, mostDirty);
  return 0;
}
