// The league's table of a month: averages cut to hundredths, the minimum
// plays, the tie rules that make every board's table the same, the best
// round of the month and the counts.
#include "league/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/league_boards.h"

namespace {

using league::PlayerStanding;
using league::YearMonth;
using testsupport::TestBoard;

// Every Standing call passes this to state.Take as the current month, and it is also the default
// month of a standing.
constexpr YearMonth kMarch{2026, 3};

class LeagueTableTest : public ::testing::Test {
 protected:
  LeagueTableTest() {
    // Ids "1:1/1" to "1:1/3", each named "Board " plus its id; boards[0] is the board the settings
    // text is written for.
    for (const char* id : {"1:1/1", "1:1/2", "1:1/3"}) boards.push_back({id, std::string("Board ") + id});
  }
  league::LeagueSettings Settings(int minimumPlays) {
    // The MinimumPlays line is appended after the settings text, so the value given here is the
    // one that gets parsed.
    std::string text = testsupport::LeagueSettingsText("Test League", boards[0], boards);
    text += "MinimumPlays = " + std::to_string(minimumPlays) + "\n";
    return league::ParseSettings(text);
  }
  void Standing(const league::LeagueSettings& settings, std::size_t board,
                std::vector<PlayerStanding> players, YearMonth month = kMarch) {
    // Each standing makes a full round trip: it is written as a packet signed with the board's key
    // and read back. std::get throws if ReadPacket returned anything but a Packet, which fails the
    // test.
    const std::string bytes = league::WritePacket(
        {"Test League", boards[board].id, month, 1, std::move(players)}, boards[board].key);
    // The current month stays March even when the packet's month differs, as AMonthIsItsOwn relies
    // on.
    state.Take(std::get<league::Packet>(league::ReadPacket(bytes)), settings, kMarch);
  }
  // "name@board" of each ranked row.
  static std::vector<std::string> Order(const league::LeagueTable& table) {
    std::vector<std::string> order;
    // A player's name and board together, since the same name on two boards makes two rows.
    for (const league::TableRow& row : table.ranked) order.push_back(row.name + "@" + row.boardId);
    return order;
  }

  std::vector<TestBoard> boards;
  league::LeagueState state;
};

TEST_F(LeagueTableTest, AveragesAreCutToHundredths) {
  const league::LeagueSettings settings = Settings(1);
  Standing(settings, 0, {{"Ann", 3, 200, 90}, {"Bea", 3, 100, 50}, {"Cid", 6, 100, 40}});
  const league::LeagueTable table = league::ComputeTable(state, settings, kMarch);
  ASSERT_EQ(table.ranked.size(), 3u);
  // A standing reads {name, plays, total, best}, so Ann has 200 over 3 plays: 20000 / 3 = 6666.67
  // hundredths, cut to 6666 rather than rounded up to 6667.
  EXPECT_EQ(table.ranked[0].averageHundredths, 6666u);  // 66.666...
  EXPECT_EQ(table.ranked[1].averageHundredths, 3333u);
  // 100 / 6 = 16.666..., cut to 1666.
  EXPECT_EQ(table.ranked[2].averageHundredths, 1666u);
  EXPECT_EQ(table.ranked[0].boardName, "Board 1:1/1");
}

TEST_F(LeagueTableTest, TiesGoToMorePlaysThenTheBestRoundThenTheBoardThenTheName) {
  const league::LeagueSettings settings = Settings(1);
  // Every one averages 20.00.
  Standing(settings, 1, {{"Zed", 4, 80, 30}, {"Amy", 2, 40, 25}, {"Bo", 2, 40, 30}});
  // Board 0 is sent after board 1, so the order of arrival does not decide the order of the table.
  Standing(settings, 0, {{"Zed", 2, 40, 25}, {"Amy", 2, 40, 25}});
  Standing(settings, 2, {{"Max", 1, 25, 25}});  // 25.00 is above them all
  const league::LeagueTable table = league::ComputeTable(state, settings, kMarch);
  // Zed@1:1/2 leads the 20.00 group with 4 plays. Of the rest, each on 2 plays, Bo has the best
  // round, 30. The three on 25 then go by board, 1:1/1 first, and within that board Amy comes
  // before Zed.
  EXPECT_EQ(Order(table), (std::vector<std::string>{"Max@1:1/3", "Zed@1:1/2", "Bo@1:1/2",
                                                    "Amy@1:1/1", "Zed@1:1/1", "Amy@1:1/2"}));
}

TEST_F(LeagueTableTest, TheMinimumKeepsPlayersOffTheTableButNotFromTheBestRound) {
  const league::LeagueSettings settings = Settings(3);
  // With a minimum of 3, only Ann qualifies; Rookie has 1 play and Bob 2.
  Standing(settings, 0, {{"Ann", 3, 60, 30}, {"Rookie", 1, 150, 150}});
  Standing(settings, 1, {{"Bob", 2, 100, 60}});
  Standing(settings, 2, {});  // a board whose month has no players yet
  const league::LeagueTable table = league::ComputeTable(state, settings, kMarch);
  EXPECT_EQ(Order(table), std::vector<std::string>{"Ann@1:1/1"});
  ASSERT_TRUE(table.bestRound);
  EXPECT_EQ(table.bestRound->name, "Rookie");
  EXPECT_EQ(table.bestRound->best, 150u);
  // Board 2's empty standing does not count as a board, yet all three players count, ranked or
  // not.
  EXPECT_EQ(table.boards, 2);
  EXPECT_EQ(table.players, 3);
}

TEST_F(LeagueTableTest, OfEqualBestRoundsTheFirstByBoardAndNameIsShown) {
  const league::LeagueSettings settings = Settings(1);
  Standing(settings, 2, {{"Al", 1, 90, 90}});
  // All three best rounds are 90. Board 1:1/2 comes before 1:1/3, and Cy comes before Zoe.
  Standing(settings, 1, {{"Zoe", 1, 90, 90}, {"Cy", 2, 150, 90}});
  const league::LeagueTable table = league::ComputeTable(state, settings, kMarch);
  ASSERT_TRUE(table.bestRound);
  EXPECT_EQ(table.bestRound->name + "@" + table.bestRound->boardId, "Cy@1:1/2");
}

TEST_F(LeagueTableTest, AMonthIsItsOwn) {
  const league::LeagueSettings settings = Settings(1);
  // A February standing taken while the current month is March is still kept for February.
  Standing(settings, 0, {{"Ann", 3, 60, 30}}, {2026, 2});
  Standing(settings, 1, {{"Bob", 1, 10, 10}});
  EXPECT_EQ(Order(league::ComputeTable(state, settings, {2026, 2})),
            std::vector<std::string>{"Ann@1:1/1"});
  // April has no standing at all, so the table is empty, has no best round and counts no boards.
  const league::LeagueTable april = league::ComputeTable(state, settings, {2026, 4});
  EXPECT_TRUE(april.ranked.empty());
  EXPECT_FALSE(april.bestRound);
  EXPECT_EQ(april.boards, 0);
}

}  // namespace
