// The game's files as sysops set them up and as boards fail: bulletins and
// the player file linked into the board's own directories, lists made
// read-only, a disk that fills up while a new player is added, and a door
// killed in the middle of its updates.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/directory_names.h"
#include "platform/whole_file.h"
#include "records/high_score.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ErrorInChild;
using testsupport::Names;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A stored record of a player with one round of `points` on 17 March 1994.
std::string Record(const std::string& name, int points) {
  const std::string total = " " + std::to_string(points);
  return name + Blanks(20 - name.size()) + " 1    940317" + total + Blanks(12 - total.size()) +
         " 1  " + total + Blanks(25 - total.size()) + Blanks(25) + "\r\n";
}

const std::string kList = "\"A\",100,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n\"E\",60,0\r\n"
                          "\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n\"J\",10,0\r\n";

// A door directory "Door" in March 1994 with a champion, a best-scores list
// and one player, and a board directory beside it.
class BoardFiles : public ::testing::Test {
 protected:
  BoardFiles() {
    fs::create_directories(dir.File("Door"));
    fs::create_directories(dir.File("Board/Bulletins"));
    testsupport::OpenToEveryone(dir.path());
    testsupport::OpenToEveryone(dir.File("Door"));
    dir.Write("Door/QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n300\r\n");
    dir.Write("Door/QLEXOR.TOT", kList);
    dir.Write("Door/QLEXOR.USR", Record("Ann", 95));
  }
  std::string Door(const std::string& name) const { return "Door/" + name; }
  bool IsLink(const std::string& name) const { return fs::is_symlink(dir.File(name)); }

  testsupport::TempDir dir;
  platform::ManualClock clock{platform::LocalTime{1994, 3, 17, 21, 45, 9, 0.0}};
};

// The month's first round in April: the rollover, then a round by Bob.
void RolloverAndRound(const platform::Clock& clock) {
  records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1);
  std::string userName = "Bob";
  records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  records::StartPlayerRound(record, "5", clock);
  records::SaveRound(record, 42);
  records::UpdateChampion(userName, record.HighPoints);
  records::UpdateLists(clock, userName, " 42", 1);
}

TEST_F(BoardFiles, LinkedBulletinsAndPlayerFileStayLinkedThroughRoundsAndTheMonthChange) {
  fs::create_symlink("../Board/Bulletins/QLEXORG.ANS", dir.File(Door("QLEXORG")));
  fs::create_symlink(dir.File("Board/Bulletins/QLEXOR.ASC"), dir.File(Door("QLEXOR")));
  fs::remove(dir.File(Door("QLEXOR.USR")));
  fs::create_symlink("../Board/QLEXOR.USR", dir.File(Door("QLEXOR.USR")));
  dir.Write("Board/QLEXOR.USR", Record("Ann", 95));
  dir.Write("Board/Bulletins/QLEXOR.ASC", "March plain");
  dir.Write("Board/Bulletins/QLEXORG.ANS", "March colour");
  {
    testsupport::ChangeDirectory cd(dir.File("Door"));
    clock.Set(platform::LocalTime{1994, 4, 1, 0, 0, 5, 0.0});
    RolloverAndRound(clock);
  }
  for (const char* link : {"QLEXORG", "QLEXOR", "QLEXOR.USR"}) EXPECT_TRUE(IsLink(Door(link))) << link;
  // Last month's bulletins are kept beside the links; this month's reach the board.
  EXPECT_EQ(dir.Read(Door("QLEXOR.Old")), "March plain");
  EXPECT_EQ(dir.Read(Door("QLEXORG.Old")), "March colour");
  const std::string plain = dir.Read("Board/Bulletins/QLEXOR.ASC");
  EXPECT_NE(plain.find("Bob" + Blanks(25) + "42"), std::string::npos) << plain;
  EXPECT_EQ(dir.Read("Board/Bulletins/QLEXORG.ANS").substr(0, 10), "\x1b[1;31;40m");
  EXPECT_EQ(dir.Read("Board/QLEXOR.USR"), Record("Bob", 42).replace(26, 6, "940401"));
  EXPECT_EQ(Names(dir.File("Board/Bulletins")), (std::set<std::string>{"QLEXOR.ASC", "QLEXORG.ANS"}));
}

TEST_F(BoardFiles, AListTheSysopMadeReadOnlyIsPermissionDeniedAndKeepsItsMode) {
  const fs::path list = dir.File(Door("QLEXOR.TOT"));
  fs::permissions(list, fs::perms(0444));
  fs::permissions(dir.File(Door("QLEXOR.USR")), fs::perms(0666));
  testsupport::ChangeDirectory cd(dir.File("Door"));
  EXPECT_EQ(ErrorInChild([&] { records::UpdateLists(clock, "Bob", " 95", 1); },
                         {.unprivileged = true}),
            70);
  EXPECT_EQ(dir.Read(Door("QLEXOR.TOT")), kList);
  EXPECT_EQ(fs::status(list).permissions(), fs::perms(0444));
  EXPECT_FALSE(dir.Exists(Door("QLEXOR.TMP")));
}

TEST_F(BoardFiles, EveryRewrittenFileKeepsTheModeTheSysopGaveIt) {
  testsupport::ChangeDirectory cd(dir.File("Door"));
  records::UpdateLists(clock, "Bob", " 5", 1);
  for (const char* name : {"QLEXOR.HI", "QLEXOR.TOT", "QLEXOR.AVG", "QLEXOR", "QLEXORG"}) {
    fs::permissions(name, fs::perms(0664));
  }
  records::UpdateChampion("Bob", " 400");
  records::UpdateLists(clock, "Bob", " 95", 1);
  for (const char* name : {"QLEXOR.HI", "QLEXOR.TOT", "QLEXOR.AVG", "QLEXOR", "QLEXORG"}) {
    EXPECT_EQ(fs::status(name).permissions(), fs::perms(0664)) << name;
  }
  EXPECT_EQ(dir.Read(Door("QLEXOR.TOT")).substr(0, 23), "\"A\",100,0\r\n\"Bob\",95,0\r\n");
}

// ---------------------------------------------------------------------------
// What a killed door leaves, cleared or finished by the next operation

TEST_F(BoardFiles, ANewListLeftBesideTheOldOneIsPutInPlaceByTheNextOperation) {
  // A door killed between writing the new list and putting it in place:
  // the list with Bob's 95 is in QLEXOR.TMP, the old one still in place.
  const std::string withBob = "\"A\",100,0\r\n\"Bob\",95,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n"
                              "\"D\",70,0\r\n\"E\",60,0\r\n\"F\",50,0\r\n\"G\",40,0\r\n"
                              "\"H\",30,0\r\n\"I\",20,0\r\n";
  dir.Write(Door("QLEXOR.TMP"), withBob);
  testsupport::ChangeDirectory cd(dir.File("Door"));
  std::string userName = "Cy";
  records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(dir.Read(Door("QLEXOR.TOT")), withBob);
  EXPECT_FALSE(dir.Exists(Door("QLEXOR.TMP")));
  // The next round's total goes into the list that holds Bob's.
  records::UpdateLists(clock, "Cy", " 85", 1);
  EXPECT_EQ(dir.Read(Door("QLEXOR.TOT")).substr(0, 44),
            "\"A\",100,0\r\n\"Bob\",95,0\r\n\"B\",90,0\r\n\"Cy\",85,0\r\n");
}

TEST_F(BoardFiles, APartOfAListLeftBesideTheOldOneIsRemoved) {
  dir.Write(Door("QLEXOR.TMP"), "\"A\",100,0\r\n\"Bob\",95,0\r\n");
  testsupport::ChangeDirectory cd(dir.File("Door"));
  records::UpdateLists(clock, "Cy", " 85", 1);
  EXPECT_EQ(dir.Read(Door("QLEXOR.TOT")).substr(0, 32), "\"A\",100,0\r\n\"B\",90,0\r\n\"Cy\",85,0\r\n");
  EXPECT_FALSE(dir.Exists(Door("QLEXOR.TMP")));
}

TEST_F(BoardFiles, TemporaryFilesOfKilledDoorsAreClearedByTheNextOperation) {
  // Left by doors killed while they replaced the lists, the player file and
  // a linked bulletin; pid 1 still runs, but under the lock nobody writes.
  fs::create_symlink("../Board/Bulletins/BULL1", dir.File(Door("QLEXOR")));
  const std::set<std::string> leftovers{".QLEXOR.AVG.4194303.0.tmp", ".QLEXOR.TOT.1.0.tmp",
                                        ".QLEXOR.HI.77.3.tmp", ".QLEXOR.USR.12.0.tmp"};
  for (const std::string& name : leftovers) dir.Write(Door(name), "half");
  dir.Write("Board/Bulletins/.BULL1.4194303.0.tmp", "half");
  // Not temporary files of the door's: kept.
  dir.Write(Door(".QLEXOR.AVG.x.0.tmp"), "mine");
  dir.Write(Door("NOTES.1.0.tmp"), "mine");
  testsupport::ChangeDirectory cd(dir.File("Door"));
  EXPECT_EQ(records::ReadMonthStamp(), "03");  // a reader takes no lock and clears nothing
  EXPECT_EQ(Names(dir.File("Door")).size(), 10u);
  std::string userName = "Cy";
  records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(Names(dir.File("Door")),
            (std::set<std::string>{"QLEXOR", "QLEXOR.HI", "QLEXOR.LCK", "QLEXOR.TOT",
                                   "QLEXOR.USR", ".QLEXOR.AVG.x.0.tmp", "NOTES.1.0.tmp"}));
  EXPECT_EQ(Names(dir.File("Board/Bulletins")), std::set<std::string>{});
}

TEST_F(BoardFiles, ARewriteClearsWhatEndedProcessesLeftOfTheSameFile) {
  // A drop file in a node directory, which no lock guards: only leftovers
  // of processes that no longer run are taken away.
  dir.Write("Board/DOOR.SYS", "COM1:\r\n");
  dir.Write("Board/.DOOR.SYS." + std::to_string(EndedProcess()) + ".0.tmp", "half");
  const std::string running = ".DOOR.SYS." + std::to_string(getppid()) + ".0.tmp";
  dir.Write("Board/" + running, "being written");
  platform::ReplaceFile(dir.File("Board/DOOR.SYS"), "COM2:\r\n");
  EXPECT_EQ(dir.Read("Board/DOOR.SYS"), "COM2:\r\n");
  EXPECT_EQ(Names(dir.File("Board")), (std::set<std::string>{"Bulletins", "DOOR.SYS", running}));
}

// ---------------------------------------------------------------------------
// A door directory shared with many other files

// Each operation on the game's files reads the crowded directory once at
// most, whatever it looks up: here the door directory is taken for one on a
// network file system, where nothing learned is kept past the lock. (The
// door has run there before: its lock file is found as spelled.)
TEST_F(BoardFiles, ACrowdedDoorDirectoryIsReadOnceAnOperation) {
  for (int i = 0; i < 300; ++i) dir.Write(Door("BLT" + std::to_string(i) + ".ANS"), "old");
  dir.Write(Door("QLEXOR.LCK"), "");
  testsupport::ChangeDirectory cd(dir.File("Door"));
  platform::testseam::TreatFileSystemsAsUnreported(true);
  std::string userName = "Bob";
  records::PlayerRecord record;
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"month check", [&] { records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1); }},
      {"player loaded", [&] { record = records::LoadPlayer(clock, userName, userName); }},
      {"round saved", [&] { records::SaveRound(record, 42); }},
      {"champion", [&] { records::UpdateChampion("Bob", " 420"); }},
      {"lists and bulletins", [&] { records::UpdateLists(clock, "Bob", " 42", 1); }},
  };
  for (const auto& [what, operation] : operations) {
    const int before = platform::testseam::DirectoryReadings();
    operation();
    EXPECT_LE(platform::testseam::DirectoryReadings() - before, 1) << what;
  }
  platform::testseam::TreatFileSystemsAsUnreported(false);
}

// ---------------------------------------------------------------------------
// A disk that fills up while a new player is added

TEST_F(BoardFiles, ADiskFullWhileAddingAPlayerLeavesThePlayerFileAsItWas) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += Record("P" + std::to_string(i), i);
  dir.Write(Door("QLEXOR.USR"), forty);
  testsupport::ChangeDirectory cd(dir.File("Door"));
  // The file may grow to 4,096 bytes: the 41st record does not fit.
  EXPECT_EQ(ErrorInChild(
                [&] {
                  std::string userName = "Newcomer";
                  records::LoadPlayer(clock, userName, userName);
                },
                {.fileSizeLimit = 4096}),
            61);
  EXPECT_EQ(dir.Read(Door("QLEXOR.USR")), forty);
  // Room again: the newcomer is record 41.
  std::string userName = "Newcomer";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 41);
  EXPECT_EQ(dir.Read(Door("QLEXOR.USR")).size(), 4100u);
}

TEST_F(BoardFiles, APartialRecordLeftAtTheEndIsReadAsWholeRecordsAndOverwritten) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += Record("P" + std::to_string(i), i);
  dir.Write(Door("QLEXOR.USR"), forty + Record("Half", 1).substr(0, 96));
  testsupport::ChangeDirectory cd(dir.File("Door"));
  records::UpdateLists(clock, "P39", " 39", 1);
  EXPECT_EQ(dir.Read(Door("QLEXOR.AVG")).substr(0, 29), "\"P39                 \",39,1\r\n");
  std::string userName = "Newcomer";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 41);
  EXPECT_EQ(dir.Read(Door("QLEXOR.USR")).size(), 4100u);
  EXPECT_EQ(dir.Read(Door("QLEXOR.USR")).substr(4000, 8), "Newcomer");
}

}  // namespace
