// The door and the league: a finished round sends the board's standing and
// takes what arrived; the caller sees the league's table after the door's
// scoreboard. A league that cannot work leaves the caller's game as it is,
// and without a league file nothing of a league is made or shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "doorkit/exit.h"
#include "game/program.h"
#include "league/exchange.h"
#include "platform/error.h"
#include "platform/file_lock.h"
#include "program_fixture.h"
#include "support/child_run.h"
#include "support/league_boards.h"

namespace {

using gametest::PictureRow;

class LeagueGame : public gametest::ProgramFixture {
 protected:
  LeagueGame() {
    boards.push_back({"1:1/1", "Lakeside"});
    boards.push_back({"1:1/2", "Hillside"});
    WriteDoorFiles();
  }
  void JoinLeague() {
    testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards);
  }
  // Plays one round, quits, and presses ENTER after each of `scoreboards`.
  void PlayAndQuit(int scoreboards) {
    keys.PressText("1112233Xq");
    for (int i = 0; i < scoreboards; ++i) {
      keys.Snapshot();
      keys.Press('\r');
    }
    doorkit::EndSession(door, game::RunDoorProgram(door, "LOCAL"));
  }
  // The text of a picture's rows 1 to 23.
  static std::string ScreenText(const platform::SavedScreen& s) {
    std::string text;
    for (int row = 1; row <= 23; ++row) text += PictureRow(s, row) + "\n";
    return text;
  }

  std::vector<testsupport::TestBoard> boards;
};

TEST_F(LeagueGame, ARoundGoesToTheLeagueAndTheCallerSeesItsTableAfterTheScoreboard) {
  JoinLeague();
  const std::string hill = league::PacketFileName("1:1/2", {2024, 3});
  dir.Write("in/" + hill, league::WritePacket({"Test League", "1:1/2", {2024, 3}, 5,
                                               {{"Bob", 2, 50, 30}}},
                                              boards[1].key));
  PlayAndQuit(2);

  ASSERT_EQ(keys.pictures.size(), 2u);
  EXPECT_NE(ScreenText(keys.pictures[0]).find("Champion Q-Lexor Score"), std::string::npos)
      << "the door's scoreboard first";
  const std::string table = ScreenText(keys.pictures[1]);
  EXPECT_NE(table.find("** Q-Lexor League: Test League **"), std::string::npos) << table;
  EXPECT_NE(table.find("Bob                  Hillside"), std::string::npos) << table;
  EXPECT_NE(table.find("SysOp                Lakeside"), std::string::npos) << table;
  EXPECT_TRUE(keys.Empty());
  // The board's packet is out; what arrived is taken.
  EXPECT_EQ(testsupport::Names(dir.File("out")),
            std::set<std::string>{league::PacketFileName("1:1/1", {2024, 3})});
  EXPECT_TRUE(testsupport::Names(dir.File("in")).empty());
}

TEST_F(LeagueGame, ALeagueThatCannotWorkIsLoggedAndTheGameGoesOn) {
  JoinLeague();
  std::filesystem::remove(dir.File("QLEAGUE.KEY"));
  PlayAndQuit(1);
  EXPECT_EQ(keys.pictures.size(), 1u);
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(StoredTotalPlays(), " 1  ") << "the round counts";
  EXPECT_NE(dir.Read("QLEAGUE.LOG").find("no secret key QLEAGUE.KEY"), std::string::npos);
  EXPECT_FALSE(dir.Exists("QLEAGUEG"));
}

// Another process holds the league's lock and does not let go: the round
// waits a moment for it, skips the league and ends as it would without one.
TEST_F(LeagueGame, ALeagueLockThatIsNotLetGoNeitherStopsTheRoundNorHoldsTheNode) {
  JoinLeague();
  const platform::FileLock stuck(dir.File("QLEAGUE.LCK"));
  PlayAndQuit(1);
  EXPECT_EQ(keys.pictures.size(), 1u) << "the door's scoreboard, no league table";
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(StoredTotalPlays(), " 1  ") << "the round counts";
  EXPECT_NE(dir.Read("QLEXOR").find("SysOp"), std::string::npos) << "the door's bulletin";
  EXPECT_NE(dir.Read("QLEAGUE.LOG").find("QLEAGUE.LCK is still held by another process"),
            std::string::npos);
  EXPECT_FALSE(dir.Exists("QLEAGUEG"));
  EXPECT_TRUE(testsupport::Names(dir.File("out")).empty());
}

TEST_F(LeagueGame, WithoutALeagueFileNothingOfALeagueIsMadeOrShown) {
  PlayAndQuit(1);
  ASSERT_EQ(keys.pictures.size(), 1u);
  EXPECT_NE(ScreenText(keys.pictures[0]).find("Champion Q-Lexor Score"), std::string::npos);
  EXPECT_TRUE(keys.Empty()) << "one scoreboard, one ENTER";
  EXPECT_EQ(StoredTotalPlays(), " 1  ");
  EXPECT_EQ(testsupport::Names(dir.path()),
            (std::set<std::string>{"QLEXOR.CFG", "QLEXOR.Dic", "QLEXOR.HLP", "QLEXOR.HI",
                                   "QLEXOR.USR", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG", "QLEXOR",
                                   "QLEXOR.LCK"}));
}

}  // namespace
