#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/play.h"
#include "game/scoring.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "program_fixture.h"
#include "records/high_score.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"

namespace {

// A finished round of CAT, TOP and PIG scored with the caller "SysOp".
class Results : public gametest::ProgramFixture {
 protected:
  Results() : game(door) {
    door.session.LocalMode = true;
    door.session.AnsiTerminal = true;
    door.session.ColourAllowed = true;
    door.session.ScreenDisplay = true;
    door.session.TimeLeftMinutes = 999;
    door.session.TimeLeftAtEntry = 999;
    door.session.UserName = "SysOp";
    game.config.playsPerDay = "5";
    game.config.minPlaysForScoreboard = 1;
    records::WriteHighScoreFile("03", "No One", 0);
    records::ResetBestScores();
  }
  void Finish(const std::string& dictionary, const std::string& storedRecord = "") {
    if (!storedRecord.empty()) dir.Write("QLEXOR.USR", storedRecord);
    platform::TextLines lines(dictionary);
    game.dictionary.AppendItems(lines);
    game.player = records::LoadPlayer(clock, door.session.UserName, door.session.UserName);
    records::StartPlayerRound(game.player, game.config.playsPerDay, clock);
    game.round.squares = {'C', 'A', 'T', 'O', 'P', 'I', 'G'};  // CAT, TOP and PIG
  }
  std::string ScreenText(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(console.screen().At(row, c).ch);
    return text;
  }
  game::Game game;
};

TEST_F(Results, TheResultsBoxShowsTheWeightedScores) {
  struct Case {
    const char* dictionary;
    const char* lines[4];  // the figures of rows 7 to 10 from column 44
  };
  // CAT 5, TOP 5, PIG 6; weights 1, 2 and 3.
  const Case cases[] = {
      {"CAT\r\nTOP\r\nPIG\r\n", {" 5   ", " 10  ", " 18  ", " 33  "}},
      {"PIG\r\n", {" 0   ", " 0   ", " 18  ", " 18  "}},
      {"DOG\r\n", {" 0   ", " 0   ", " 0   ", " 0   "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dictionary);
    game.dictionary = game::Dictionary();
    std::remove(dir.File("QLEXOR.USR").c_str());
    Finish(c.dictionary);
    // No key: the wait runs out with the box still up, the round counted,
    // and the caller goes back with the farewell.
    EXPECT_EQ(game::ScoreRound(game), doorkit::SessionEnd::kFarewell);
    EXPECT_EQ(ScreenText(7, 31, 37), "#1..CAT");
    EXPECT_EQ(ScreenText(8, 31, 37), "#2..TOP");
    EXPECT_EQ(ScreenText(9, 31, 37), "#3..PIG");
    EXPECT_EQ(ScreenText(10, 31, 38), "TOTAL...");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ScreenText(7 + i, 44, 48), c.lines[i]) << i;
    EXPECT_EQ(ScreenText(11, 34, 44), "Press ENTER");
    EXPECT_EQ(ScreenText(12, 34, 44), "To Continue");
    EXPECT_TRUE(platform::Blinking(console.screen().At(11, 34).attr));
    // Black on white figures, as the labels before them.
    EXPECT_EQ(console.screen().At(7, 45).attr, platform::Attribute(0, 7));
  }
}

TEST_F(Results, TheRecordChampionAndListsAreUpdated) {
  Finish("CAT\r\nTOP\r\nPIG\r\n");
  keys.Press('X');
  EXPECT_EQ(game::ScoreRound(game), std::nullopt);
  const std::string record = dir.Read("QLEXOR.USR");
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(record.substr(20, 6), " 1    ");        // PlaysToday
  EXPECT_EQ(record.substr(26, 6), "240314");        // LastPlayDate
  EXPECT_EQ(record.substr(32, 12), " 33         "); // HighPoints
  EXPECT_EQ(record.substr(44, 4), " 1  ");          // TotalPlays
  EXPECT_EQ(record.substr(48, 25), " 33" + std::string(22, ' '));
  const records::Champion champion = records::ReadChampion();
  EXPECT_EQ(champion.Score, 33);
  EXPECT_EQ(platform::Trim(champion.Name), "SysOp");
  EXPECT_NE(dir.Read("QLEXOR.TOT").find("33"), std::string::npos);
  EXPECT_TRUE(dir.Exists("QLEXORG"));
  // The box and its shadow are covered with red again.
  for (int row = 6; row <= 13; ++row) {
    EXPECT_EQ(ScreenText(row, 29, 51), std::string(23, ' ')) << row;
    EXPECT_EQ(platform::Background(console.screen().At(row, 40).attr), 4) << row;
  }
}

TEST_F(Results, NoWordAcceptedStillCountsAPlay) {
  Finish("DOG\r\n", gametest::PlayerRecordBytes("SysOp", " 2", "240314", " 40", " 6", " 100"));
  keys.Press('X');
  EXPECT_EQ(game::ScoreRound(game), std::nullopt);
  const std::string record = dir.Read("QLEXOR.USR");
  EXPECT_EQ(record.substr(20, 6), " 3    ");
  EXPECT_EQ(record.substr(32, 12), " 40         ");  // best round kept
  EXPECT_EQ(record.substr(44, 4), " 7  ");
  EXPECT_EQ(record.substr(48, 4), " 100");
  // Its best round of 40 beats the champion's 0: the title goes to it.
  EXPECT_EQ(records::ReadChampion().Score, 40);
}

TEST_F(Results, AListThatCannotBeUpdatedComesAfterTheSaveAndTheChampion) {
  // Without "QLEXOR.TOT" the list update stops the door; the record and the
  // champion were written before it, and the notice of the update stays up.
  Finish("CAT\r\nTOP\r\nPIG\r\n");
  std::remove(dir.File("QLEXOR.TOT").c_str());
  try {
    game::ScoreRound(game);
    FAIL() << "no error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
  }
  const std::string record = dir.Read("QLEXOR.USR");
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(record.substr(20, 6), " 1    ");
  EXPECT_EQ(record.substr(32, 12), " 33         ");
  EXPECT_EQ(record.substr(44, 4), " 1  ");
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"SysOp\"\r\n33\r\n");
  EXPECT_EQ(ScreenText(11, 34, 44), " Updating  ");
  EXPECT_EQ(ScreenText(12, 34, 44), "Scoreboard ");
  for (int row = 11; row <= 12; ++row) {
    for (int column = 34; column <= 44; ++column) {
      EXPECT_EQ(console.screen().At(row, column).attr, platform::Attribute(1, 7))
          << row << "," << column;
    }
  }
}

}  // namespace
