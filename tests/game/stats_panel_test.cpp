// The "User Statistics" panel as it stands on the local console.
#include "game/stats_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_model.h"
#include "records/player_record.h"
#include "support/door_fixture.h"

namespace {

using testsupport::DoorFixture;

constexpr std::uint8_t kText = platform::Attribute(15, 5);   // bright white on magenta
constexpr std::uint8_t kFill = platform::Attribute(3, 5);    // the panel's blanks
constexpr std::uint8_t kFrame = platform::Attribute(7, 5);

records::PlayerRecord Record(std::string playsToday, std::string totalPlays,
                             std::string highPoints, std::string totalPoints) {
  records::PlayerRecord record;
  record.PlaysToday = std::move(playsToday);
  record.TotalPlays = std::move(totalPlays);
  record.HighPoints = std::move(highPoints);
  record.TotalPoints = std::move(totalPoints);
  return record;
}

TEST(PanelAverage, LeavesOutTheRoundInProgress) {
  struct Case {
    std::string totalPlays, totalPoints;
    float average;
  } cases[] = {
      {" 4", " 100", 33.33F}, {" 1", " 500", 0.0F}, {" 0", " 0", 0.0F},
      {" 3", " 20", 10.0F},   {" 4  ", " 200" + std::string(21, ' '), 66.66F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::PanelAverage(Record(" 1", c.totalPlays, " 0", c.totalPoints)), c.average)
        << c.totalPlays << c.totalPoints;
  }
}

class StatisticsPanel : public DoorFixture {
 protected:
  game::GameScreen screen{door.screen};
};

TEST_F(StatisticsPanel, FirstRoundOfANewPlayer) {
  game::DrawStatisticsPanel(screen, Record(" 1", " 1", " 0", " 0"), "3");
  EXPECT_EQ(RowText(20, 4, 24), "#PLAYS) Today: 1 of 3");
  EXPECT_EQ(RowText(20, 31, 38), "Total: 1");
  EXPECT_EQ(RowText(21, 4, 19), "POINTS)  High: 0");
  EXPECT_EQ(RowText(21, 31, 38), "  Avg: 0");
  EXPECT_EQ(At(20, 4).attr, kText);
  EXPECT_EQ(At(21, 38).attr, kText);
  EXPECT_EQ(At(20, 25).attr, kFill);
  EXPECT_EQ(At(19, 2).ch, 0xDA);
  EXPECT_EQ(At(19, 2).attr, kFrame);
  EXPECT_EQ(At(22, 44).ch, 0xD9);
  EXPECT_NE(RowText(19).find("User Statistics"), std::string::npos);
  // A text in the colours last used (the idle notice after a redraw) takes
  // the panel's, where the cursor stands after its last line.
  screen.ShowInLastColours("x");
  EXPECT_EQ(At(22, 1).ch, 'x');
  EXPECT_EQ(At(22, 1).attr, kText);
}

TEST_F(StatisticsPanel, AverageOverCompletedRounds) {
  game::DrawStatisticsPanel(screen, Record(" 2", " 4", " 60" + std::string(9, ' '),
                                           " 100" + std::string(21, ' ')), "5");
  EXPECT_EQ(RowText(21, 31, 42), "  Avg: 33.33");
}

TEST_F(StatisticsPanel, FieldsAndLimitAreShownWithTheirBlanks) {
  game::DrawStatisticsPanel(screen, Record(" 3", " 4", " 150" + std::string(8, ' '), " 300"),
                            "3  ");
  EXPECT_EQ(RowText(20, 4, 26), "#PLAYS) Today: 3 of 3  ");
  EXPECT_EQ(At(20, 26).attr, kText);
  EXPECT_EQ(At(20, 27).attr, kFill);
  EXPECT_EQ(RowText(21, 4, 29), "POINTS)  High: 150" + std::string(8, ' '));
  EXPECT_EQ(At(21, 29).attr, kText);
  EXPECT_EQ(At(21, 30).attr, kFill);
  EXPECT_EQ(RowText(21, 31, 40), "  Avg: 100");
}

// Fields as a player file holds them reach the screen under the safe-name
// rule: a damaged record cannot clear the caller's screen.
TEST_F(StatisticsPanel, StoredFieldsWithEscapesAreShownSafe) {
  game::DrawStatisticsPanel(screen,
                            Record(" 2\x1b[H", " 3\x07", " 9\x1b[2J", " 0"), "5");
  EXPECT_EQ(RowText(20, 4, 27), "#PLAYS) Today: 2?[H of 5");
  EXPECT_EQ(RowText(20, 31, 39), "Total: 3?");
  EXPECT_EQ(RowText(21, 4, 23), "POINTS)  High: 9?[2J");
  EXPECT_NE(RowText(19).find("User Statistics"), std::string::npos);
}

// A plays-per-day line of a megabyte stays inside its field: the panel's
// first line ends before "Total:", and nothing is drawn past the panel.
TEST_F(StatisticsPanel, AnEndlessPlaysPerDayLineStaysInItsField) {
  game::DrawStatisticsPanel(screen, Record(" 1", " 1", " 0", " 0"), std::string(1 << 20, '9'));
  EXPECT_EQ(RowText(20, 4, 30), "#PLAYS) Today: 1 of 999999 ");
  EXPECT_EQ(RowText(20, 31, 38), "Total: 1");
  EXPECT_EQ(RowText(20, 45, 80), std::string(36, ' '));
  EXPECT_EQ(RowText(21, 1, 1), " ");
}

}  // namespace
