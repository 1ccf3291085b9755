// Every way the door writes a file, under every fault a board can meet:
// the disk full, a directory or a file the door may not write, a write that
// fails with an I/O error at any step, and the door killed at any step.
// Afterwards every file is whole, either as it was or as the operation
// makes it (never a mix), the right error number was raised, and nothing
// temporary is left that the next operation does not clear.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config-editor/config_file.h"
#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/clock.h"
#include "platform/file_faults.h"
#include "platform/whole_file.h"
#include "records/bulletins.h"
#include "records/game_files_lock.h"
#include "records/high_score.h"
#include "records/lists.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildLimits;
using testsupport::ErrorInChild;
using testsupport::TempDir;

// The files of a directory by name, without the lock file.
using Files = std::map<std::string, std::string>;

bool IsTemporary(const std::string& name) {
  return name == "QLEXOR.TMP" || (name.front() == '.' && name.ends_with(".tmp"));
}

Files Snapshot(const TempDir& dir, bool withTemporaries = false) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "QLEXOR.LCK" || (!withTemporaries && IsTemporary(name))) continue;
    files[name] = dir.Read(name);
  }
  return files;
}

std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (IsTemporary(name)) found.push_back(name);
  }
  return found;
}

// Each file as it was before or as the operation leaves it, never anything
// else; a file may be missing only where it is missing before or after.
void ExpectEveryFileOldOrNew(const Files& now, const Files& before, const Files& after) {
  std::map<std::string, int> names;
  for (const Files* files : {&now, &before, &after}) {
    for (const auto& [name, text] : *files) names[name] = 0;
  }
  for (const auto& [name, unused] : names) {
    const auto at = [&](const Files& files) -> std::optional<std::string> {
      const auto found = files.find(name);
      return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_TRUE(at(now) == at(before) || at(now) == at(after)) << name << " is neither old nor new";
  }
}

const platform::LocalTime kMarch{1994, 3, 17, 21, 45, 9, 0.0};
const platform::LocalTime kMarchLater{1994, 3, 17, 22, 10, 0, 0.0};
const platform::LocalTime kApril{1994, 4, 1, 0, 0, 5, 0.0};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string Record(const std::string& name, int plays, int points) {
  const std::string p = " " + std::to_string(points);
  const std::string n = " " + std::to_string(plays);
  return name + Blanks(20 - name.size()) + n + Blanks(6 - n.size()) + "940317" + p +
         Blanks(12 - p.size()) + n + Blanks(4 - n.size()) + p + Blanks(25 - p.size()) + Blanks(25) +
         "\r\n";
}

// A door directory in March 1994 in the middle of a month: two players, a
// champion, both lists and both bulletins, a drop file and the
// configuration file.
void PrepareDoorDirectory(const TempDir& dir) {
  testsupport::ChangeDirectory cd(dir.path());
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n300\r\n");
  dir.Write("QLEXOR.USR", Record("Ann", 3, 320) + Record("Bob", 2, 50));
  dir.Write("QLEXOR.TOT", "\"Ann\",300,0\r\n\"Bob\",30,0\r\n\"Bob\",20,0\r\n\"Ann\",10,0\r\n" +
                              std::string() + "\"Ann\",10,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n"
                              "\"\",0,0\r\n\"\",0,0\r\n");
  const platform::ManualClock clock(kMarch);
  records::UpdateLists(clock, "", "-1", 1);  // the averages list and the bulletins
  dir.Write("QLEXOR.LCK", "");
  dir.Write("DOOR.SYS", platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) +
                                                "/DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys"));
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nThe Board\r\nThe Sysop\r\nSysop\r\n3\r\n0\r\n1\r\n");
}

// One operation of the door that writes, run in the door directory.
struct WritePath {
  const char* name;
  std::function<void()> operation;
  bool gameFile;  // one of the shared game files (done under their lock)
};

// Parameterised tests show a path by its name.
void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

void PlayARound(const platform::Clock& clock, const std::string& name, int total) {
  std::string userName = name;
  records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  records::StartPlayerRound(record, "9", clock);
  records::SaveRound(record, total);
}

void WriteBackDoorSys() {
  const platform::ManualClock clock(kMarch);
  dropfiles::DoorSession session;
  session.DropFilePath = "DOOR.SYS";
  const dropfiles::ReaderContext context{
      .clock = clock, .environment = [](std::string_view) { return std::string(); }};
  dropfiles::ReadDropFile(dropfiles::DropFileType::kDoorSys, session, context);
  session.TimeLeftMinutes = 7;
  dropfiles::WriteBackDropFile(session, kMarch);
}

void SaveConfiguration() {
  configeditor::Configuration config = configeditor::LoadConfiguration("QLEXOR.CFG");
  config.fields[4] = "5";
  configeditor::SaveConfiguration("QLEXOR.CFG", config);
}

std::vector<WritePath> WritePaths() {
  static const platform::ManualClock march(kMarchLater);
  static const platform::ManualClock april(kApril);
  return {
      {"new player",
       [] {
         std::string userName = "Newcomer";
         records::LoadPlayer(march, userName, userName);
       },
       true},
      {"round saved", [] { PlayARound(march, "Bob", 77); }, true},
      {"new champion", [] { records::UpdateChampion("Bob", " 400"); }, true},
      {"lists and bulletins", [] { records::UpdateLists(march, "Bob", " 95", 1); }, true},
      {"bulletins", [] { records::WriteBulletins(march, 1); }, true},
      {"month rollover", [] { records::CheckMonth(april, "C:\\BBS\\QLEXOR.CFG", 1); }, true},
      {"fresh start",
       [] { records::PrepareHighScoreFile(march, "NEW", 0, nullptr); }, true},
      {"drop file written back", WriteBackDoorSys, false},
      {"configuration saved", SaveConfiguration, false},
  };
}

// The directory before and after a path's operation, run without a fault.
struct Outcome {
  Files before, after;
};

Outcome Reference(const WritePath& path) {
  TempDir dir;
  PrepareDoorDirectory(dir);
  Outcome outcome{Snapshot(dir), {}};
  testsupport::ChangeDirectory cd(dir.path());
  path.operation();
  outcome.after = Snapshot(dir);
  EXPECT_TRUE(outcome.after != outcome.before) << path.name << " writes nothing";
  return outcome;
}

// ---------------------------------------------------------------------------
// The steps of a write, failed or cut short one at a time

int stepToFail = 0;
int stepsSeen = 0;
bool killAtStep = false;

int FailOneStep(platform::FileStep) {
  if (++stepsSeen != stepToFail) return 0;
  if (killAtStep) raise(SIGKILL);
  return EIO;
}

constexpr int kFaultNeverReached = 200;

// Runs the operation in a child whose step `step` fails (or kills it).
int RunWithFaultAt(const WritePath& path, const TempDir& dir, int step, bool kill) {
  return ErrorInChild([&] {
    testsupport::ChangeDirectory cd(dir.path());
    stepToFail = step;
    stepsSeen = 0;
    killAtStep = kill;
    platform::testseam::SetFaultHook(FailOneStep);
    path.operation();
    if (stepsSeen < step) _exit(kFaultNeverReached);
  });
}

// What a later run does first: the next operation on the game's files takes
// their lock; a drop file or the configuration is written again.
void NextOperation(const WritePath& path, const TempDir& dir) {
  testsupport::ChangeDirectory cd(dir.path());
  if (path.gameFile) {
    records::GameFilesLock lock;
  } else {
    path.operation();
  }
}

class WriteFaults : public ::testing::TestWithParam<WritePath> {};

TEST_P(WriteFaults, AnIoErrorAtAnyStepLeavesEveryFileWholeAndNothingBehind) {
  const Outcome reference = Reference(GetParam());
  int step = 1;
  for (;; ++step) {
    TempDir dir;
    PrepareDoorDirectory(dir);
    const int code = RunWithFaultAt(GetParam(), dir, step, false);
    if (code == kFaultNeverReached) break;
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(code, 57) << "Device I/O Error";
    ExpectEveryFileOldOrNew(Snapshot(dir), reference.before, reference.after);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    if (HasFailure()) break;
  }
  EXPECT_GT(step, 1) << "no step of the operation was tried";
}

TEST_P(WriteFaults, AKillAtAnyStepLeavesEveryFileWholeAndTheNextRunClearsWhatIsLeft) {
  const Outcome reference = Reference(GetParam());
  int step = 1;
  for (;; ++step) {
    TempDir dir;
    PrepareDoorDirectory(dir);
    const int code = RunWithFaultAt(GetParam(), dir, step, true);
    if (code == kFaultNeverReached) break;
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(code, -SIGKILL);
    ExpectEveryFileOldOrNew(Snapshot(dir), reference.before, reference.after);
    NextOperation(GetParam(), dir);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    ExpectEveryFileOldOrNew(Snapshot(dir), reference.before, reference.after);
    if (HasFailure()) break;
  }
  EXPECT_GT(step, 1) << "no step of the operation was tried";
}

TEST_P(WriteFaults, ADiskFullIsErrorSixtyOneAndLeavesEveryFileAsItWas) {
  const Outcome reference = Reference(GetParam());
  TempDir dir;
  PrepareDoorDirectory(dir);
  // No file may grow past 8 bytes.
  EXPECT_EQ(ErrorInChild(
                [&] {
                  testsupport::ChangeDirectory cd(dir.path());
                  GetParam().operation();
                },
                {.fileSizeLimit = 8}),
            61);
  ExpectEveryFileOldOrNew(Snapshot(dir), reference.before, reference.after);
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

TEST_P(WriteFaults, ADirectoryTheDoorMayNotWriteIsPermissionDenied) {
  const Outcome reference = Reference(GetParam());
  TempDir dir;
  PrepareDoorDirectory(dir);
  testsupport::OpenToEveryone(dir.path());
  for (const auto& [name, text] : Snapshot(dir)) fs::permissions(dir.File(name), fs::perms(0666));
  fs::permissions(dir.File("QLEXOR.LCK"), fs::perms(0666));
  fs::permissions(dir.path(), fs::perms(0555));
  const int code = ErrorInChild(
      [&] {
        testsupport::ChangeDirectory cd(dir.path());
        GetParam().operation();
      },
      {.unprivileged = true});
  fs::permissions(dir.path(), fs::perms(0755));
  // Records are written in place, which needs no directory; every whole
  // file needs a new one.
  EXPECT_TRUE(code == 70 || code == 0) << code;
  ExpectEveryFileOldOrNew(Snapshot(dir), reference.before, reference.after);
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

TEST_P(WriteFaults, AReadOnlyFileIsPermissionDeniedAndStaysAsItWas) {
  const Outcome reference = Reference(GetParam());
  TempDir dir;
  PrepareDoorDirectory(dir);
  testsupport::OpenToEveryone(dir.path());
  for (const auto& [name, text] : Snapshot(dir)) fs::permissions(dir.File(name), fs::perms(0444));
  fs::permissions(dir.File("QLEXOR.LCK"), fs::perms(0666));
  EXPECT_EQ(ErrorInChild(
                [&] {
                  testsupport::ChangeDirectory cd(dir.path());
                  GetParam().operation();
                },
                {.unprivileged = true}),
            70);
  // Every file the sysop made read-only is as it was; a rollover may have
  // kept last month's bulletin in a new file before it met one.
  const Files now = Snapshot(dir, true);
  for (const auto& [name, text] : reference.before) {
    EXPECT_TRUE(now.count(name) && now.at(name) == text) << name << " changed";
  }
  ExpectEveryFileOldOrNew(now, reference.before, reference.after);
}

// A month rollover cut short at any step is run again by the next round
// start: afterwards every file is as a whole rollover leaves it, but the
// bulletins, which a rollover cut short after the month stamp leaves to the
// next round's end.
TEST(WriteFaultsRollover, ARolloverCutShortIsCompletedByTheNextRoundStart) {
  const WritePath rollover = WritePaths()[5];
  ASSERT_EQ(std::string(rollover.name), "month rollover");
  const Outcome reference = Reference(rollover);
  int step = 1;
  for (;; ++step) {
    TempDir dir;
    PrepareDoorDirectory(dir);
    const int code = RunWithFaultAt(rollover, dir, step, true);
    if (code == kFaultNeverReached) break;
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(code, -SIGKILL);
    {
      testsupport::ChangeDirectory cd(dir.path());
      rollover.operation();
    }
    Files now = Snapshot(dir);
    for (const char* bulletin : {"QLEXOR", "QLEXORG"}) {
      EXPECT_TRUE(now[bulletin] == reference.before.at(bulletin) ||
                  now[bulletin] == reference.after.at(bulletin))
          << bulletin;
      now[bulletin] = reference.after.at(bulletin);
    }
    EXPECT_TRUE(now == reference.after) << "the rollover was not completed";
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    if (HasFailure()) break;
  }
  EXPECT_GT(step, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WriteFaults, ::testing::ValuesIn(WritePaths()),
    [](const ::testing::TestParamInfo<WritePath>& info) {
      std::string name;
      for (const char c : std::string(info.param.name)) name += c == ' ' ? '_' : c;
      return name;
    });

// ---------------------------------------------------------------------------
// A door killed at a random moment of its rounds, again and again

// Whole files of a door directory: records of 100 bytes each ended by CR LF,
// the three lines of the high-score file, ten lines of each list and 22 of
// each bulletin.
void ExpectWholeDoorFiles(const TempDir& dir) {
  const std::string players = dir.Read("QLEXOR.USR");
  EXPECT_EQ(players.size() % 100, 0u);
  for (std::size_t at = 0; at + 100 <= players.size(); at += 100) {
    EXPECT_EQ(players.substr(at + 98, 2), "\r\n") << "record at " << at;
  }
  testsupport::ChangeDirectory cd(dir.path());
  EXPECT_NO_THROW(records::ReadChampion());
  EXPECT_NO_THROW(records::ReadAverages());
  EXPECT_NO_THROW(records::ReadBestScores());
  for (const char* bulletin : {"QLEXOR", "QLEXORG"}) {
    const std::string text = dir.Read(bulletin);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22) << bulletin;
  }
}

TEST(KilledDoors, AKillAtARandomMomentOfARoundLeavesEveryFileWhole) {
  TempDir dir;
  PrepareDoorDirectory(dir);
  unsigned seed = 20240314;
  for (int killed = 0; killed < 150; ++killed) {
    const pid_t child = fork();
    if (child == 0) {
      testsupport::ChangeDirectory cd(dir.path());
      const platform::ManualClock clock(kMarch);
      for (int round = 0;; ++round) {
        const std::string name = "P" + std::to_string(round % 7);
        PlayARound(clock, name, round % 50);
        records::UpdateChampion(name, " " + std::to_string(round % 50));
        records::UpdateLists(clock, name, " " + std::to_string(round % 50), 1);
      }
    }
    usleep(500 + rand_r(&seed) % 20000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ExpectWholeDoorFiles(dir);
    {
      testsupport::ChangeDirectory cd(dir.path());
      records::GameFilesLock lock;
    }
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    if (HasFailure()) break;
  }
}

}  // namespace
