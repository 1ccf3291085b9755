// What the door keeps of a directory's names: a crowded door directory is
// read at most once while the game's files are locked, and a change another
// process makes between two locks (a file another node made, a name a sysop
// spelled anew, a file removed, a temporary a killed node left) is found at
// the next look, whether the kernel reports the directory's changes (a local
// disk) or not (a network file system, where nothing is kept past a lock).
#include "platform/directory_names.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_entries.h"
#include "platform/path_lookup.h"
#include "platform/temporary_file.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Another process changes the directory, as another node or the sysop does.
void ByAnotherProcess(const TempDir& dir, const std::string& command) {
  const testsupport::CommandResult result = testsupport::RunCommand("cd " + dir.path() + " && " + command);
  ASSERT_EQ(result.exitCode, 0) << command;
}

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// How the door keeps what it learned: by the kernel's reports (a local
// disk), or only while it holds the lock (a network file system).
enum class Keeping { kReported, kUnreported };

class KeptNames : public ::testing::TestWithParam<Keeping> {
 protected:
  KeptNames() { platform::testseam::TreatFileSystemsAsUnreported(GetParam() == Keeping::kUnreported); }
  ~KeptNames() override { platform::testseam::TreatFileSystemsAsUnreported(false); }

  // A look at the directory while the game's files are locked.
  template <typename Look>
  auto UnderLock(Look look) {
    platform::KeepListings lock;
    return look();
  }
  std::string Resolved(const std::string& name) {
    return UnderLock([&] { return platform::ResolvePath(dir.File(name)); });
  }

  TempDir dir;
};

// One change another process makes between two locks, and what a look finds
// before and after it.
struct Change {
  const char* name;
  const char* before;   // the files there at first
  const char* command;  // the change
  const char* lookedUp;
  const char* foundBefore;  // the name on disk the look gives, before and after
  const char* foundAfter;
};

constexpr Change kChanges[] = {
    {"AFileMadeInAnotherCase", "QLEXOR.HI", "echo x > qlexor.tmp", "QLEXOR.TMP", "QLEXOR.TMP",
     "qlexor.tmp"},
    {"ANameSpelledAnew", "qlexor.avg", "mv qlexor.avg QLEXOR.Avg", "QLEXOR.AVG", "qlexor.avg",
     "QLEXOR.Avg"},
    {"AFileRemoved", "qlexor.dic", "rm qlexor.dic", "QLEXOR.DIC", "qlexor.dic", "QLEXOR.DIC"},
    {"AFileMadeBesideAnotherSpelling", "qlexor.old", "echo x > QLEXOR.old; rm qlexor.old",
     "QLEXOR.OLD", "qlexor.old", "QLEXOR.old"},
};

TEST_P(KeptNames, AChangeBetweenTwoLocksIsFoundAtTheNextLook) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    const TempDir here;
    for (int i = 0; i < 50; ++i) here.Write("BLT" + std::to_string(i) + ".ANS", "old");
    here.Write(change.before, "x");
    const auto resolved = [&] {
      return UnderLock([&] { return platform::ResolvePath(here.File(change.lookedUp)); });
    };
    EXPECT_EQ(resolved(), here.File(change.foundBefore));
    ByAnotherProcess(here, change.command);
    EXPECT_EQ(resolved(), here.File(change.foundAfter));
  }
}

TEST_P(KeptNames, ATemporaryAKilledNodeLeftBetweenTwoLocksIsCleared) {
  dir.Write("QLEXOR.AVG", "list");
  UnderLock([&] {
    platform::ClearLeftoverTemporaries("QLEXOR.AVG", platform::LeftoverOwners::kAnyProcess);
    return 0;
  });
  const std::string leftover = ".QLEXOR.AVG." + std::to_string(EndedProcess()) + ".0.tmp";
  ByAnotherProcess(dir, "echo half > " + leftover);
  UnderLock([&] {
    platform::ClearLeftoverTemporaries(dir.File("QLEXOR.AVG"),
                                       platform::LeftoverOwners::kAnyProcess);
    return 0;
  });
  EXPECT_FALSE(dir.Exists(leftover));
  EXPECT_TRUE(dir.Exists("QLEXOR.AVG"));
}

// The door directory taken away and made anew under its name (a sysop
// restoring it from a backup): the names of the new one count.
TEST_P(KeptNames, ADirectoryMadeAnewUnderItsNameIsReadAnew) {
  fs::create_directory(dir.File("Door"));
  dir.Write("Door/qlexor.hi", "x");
  EXPECT_EQ(Resolved("Door/QLEXOR.HI"), dir.File("Door/qlexor.hi"));
  ByAnotherProcess(dir, "rm -r Door && mkdir Door && echo x > Door/QLEXOR.hi");
  EXPECT_EQ(Resolved("Door/QLEXOR.HI"), dir.File("Door/QLEXOR.hi"));
}

// A process the door forks (a test's child, a shell on its way to exec)
// shares its watch of the directory; what it reads of the reports must not
// be lost to the door.
TEST_P(KeptNames, AForkedChildTakesNoReportsFromTheDoor) {
  dir.Write("qlexor.avg", "x");
  EXPECT_EQ(Resolved("QLEXOR.AVG"), dir.File("qlexor.avg"));
  ByAnotherProcess(dir, "mv qlexor.avg QLEXOR.Avg");
  EXPECT_EQ(testsupport::ErrorInChild([&] { Resolved("QLEXOR.AVG"); }), 0);
  EXPECT_EQ(Resolved("QLEXOR.AVG"), dir.File("QLEXOR.Avg"));
}

INSTANTIATE_TEST_SUITE_P(Keeping, KeptNames,
                         ::testing::Values(Keeping::kReported, Keeping::kUnreported),
                         [](const ::testing::TestParamInfo<Keeping>& info) {
                           return info.param == Keeping::kReported ? std::string("ReportedChanges")
                                                                   : std::string("Unreported");
                         });

// ---------------------------------------------------------------------------
// How often a crowded directory is read

// The looks of a lock on the game's files: names that are not there (a new
// list not yet in place, last month's bulletins, the league's settings) and
// the temporaries beside each file the door replaces.
void LookLikeALock(const TempDir& dir) {
  for (const char* missing : {"QLEXOR.TMP", "QLEXOR.OLD", "QLEXORG.OLD", "LEAGUE.CFG"}) {
    EXPECT_FALSE(platform::FileExists(dir.File(missing)));
  }
  for (const char* file : {"QLEXOR.USR", "QLEXOR.HI", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG",
                           "QLEXOR", "QLEXORG.Old", "QLEXOR.Old", "QLEXOR.TMP"}) {
    platform::ClearLeftoverTemporaries(dir.File(file), platform::LeftoverOwners::kAnyProcess);
  }
}

class CrowdedDirectory : public ::testing::Test {
 protected:
  CrowdedDirectory() {
    for (int i = 0; i < 500; ++i) dir.Write("BLT" + std::to_string(i) + ".ANS", "old");
    for (const char* file : {"QLEXOR.USR", "QLEXOR.HI", "QLEXOR.AVG", "QLEXOR.TOT"}) {
      dir.Write(file, "x");
    }
  }
  ~CrowdedDirectory() override { platform::testseam::TreatFileSystemsAsUnreported(false); }
  // The readings of the directory a lock's looks take.
  int ReadingsOfALock() {
    const int before = platform::testseam::DirectoryReadings();
    platform::KeepListings lock;
    LookLikeALock(dir);
    return platform::testseam::DirectoryReadings() - before;
  }
  TempDir dir;
};

TEST_F(CrowdedDirectory, OnADiskThatReportsItsChangesItIsReadOnceForAllLocks) {
  EXPECT_EQ(ReadingsOfALock(), 1);
  EXPECT_EQ(ReadingsOfALock(), 0);
  ByAnotherProcess(dir, "echo x > notes.txt");
  EXPECT_EQ(ReadingsOfALock(), 0);
  EXPECT_TRUE(platform::FileExists(dir.File("NOTES.TXT")));
}

TEST_F(CrowdedDirectory, OnANetworkFileSystemItIsReadOnceALock) {
  platform::testseam::TreatFileSystemsAsUnreported(true);
  EXPECT_EQ(ReadingsOfALock(), 1);
  EXPECT_EQ(ReadingsOfALock(), 1);
}

}  // namespace
