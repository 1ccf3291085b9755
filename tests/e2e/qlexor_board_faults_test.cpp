// The real door among a board's faults. Another node holds the game's files
// and does not let go while the board hangs the caller up: the door ends at
// once through its carrier-loss exit (the board gets its drop file back)
// instead of hanging on the lock. The disk fills up as a new caller is
// added: the door ends through its error log and the player file stays
// whole.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dropfiles/text_drop_file.h"
#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

// A door directory with a caller's DOOR.SYS in node1.
void PrepareBoard(const testsupport::TempDir& dir) {
  std::filesystem::create_directory(dir.File("node1"));
  testsupport::PrepareDoorDirectory(dir.path(), dir.File("node1/DOOR.SYS"));
  dir.Write("node1/DOOR.SYS",
            platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) +
                                    "/DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys"));
}

testsupport::DoorRunOptions Board(const testsupport::TempDir& dir) {
  return {.directory = dir.path(),
          .arguments = {"QLEXOR.CFG", "/FD"},
          .line = DoorLine::kStandardSocket,
          .fakeTime = "2024-03-14 12:00:00"};
}

TEST(BoardFaults, AHangUpWhileTheDoorWaitsForAnotherNodeEndsItInOrder) {
  for (const int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir dir;
    PrepareBoard(dir);
    DoorRun door(Board(dir));
    ASSERT_TRUE(testsupport::BoardReady(door)) << door.Log();

    // Another node takes the lock while the caller plays; the round's end
    // has to wait for it.
    testsupport::OtherNodesLock other(dir.File("QLEXOR.LCK"));
    ASSERT_TRUE(other.held());
    testsupport::PlayRound(door);
    ASSERT_TRUE(testsupport::WaitUntilWaitingInFcntl(door.pid())) << door.screen().Text();

    std::filesystem::remove(dir.File("node1/DOOR.SYS"));
    door.Signal(signal);
    EXPECT_EQ(door.Exit(std::chrono::seconds(5)), 0) << "the door still waits for the lock";
    EXPECT_EQ(dropfiles::DropFileLines::FromText(dir.Read("node1/DOOR.SYS")).lines().size(), 52u)
        << "the board's file is written back";
    EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
    EXPECT_EQ(door.bytes().find("Thank you for using"), std::string::npos) << "no farewell";
  }
}

// Forty players stored (4,000 bytes) and room for 4,096: the caller's new
// record does not fit.
TEST(BoardFaults, ADiskFullAsANewCallerIsAddedEndsTheDoorThroughItsErrorLog) {
  testsupport::TempDir dir;
  PrepareBoard(dir);
  std::string players;
  for (int i = 0; i < 40; ++i) {
    players += testsupport::StoredPlayer("Player " + std::to_string(i), 5, 1, 5);
  }
  ASSERT_EQ(players.size(), 4000u);
  dir.Write("QLEXOR.USR", players);
  // The month is March, as the board's clock says.
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Player 0\"\r\n5\r\n");
  std::string list;
  for (int i = 0; i < 10; ++i) list += "\"Player 0\",5,0\r\n";
  dir.Write("QLEXOR.TOT", list);
  testsupport::DoorRunOptions options = Board(dir);
  options.fileSizeLimit = 4096;
  DoorRun door(options);
  EXPECT_EQ(door.Exit(std::chrono::seconds(20)), 0) << door.Log();
  EXPECT_EQ(dir.Read("QLEXOR.USR"), players);
  EXPECT_NE(dir.Read("GWERKS.ERR").find("Gatewerks: ERROR #  61  in Line"), std::string::npos)
      << dir.Read("GWERKS.ERR");
}

}  // namespace
