// The league's bulletins: 22 lines in the door's style, the plain one the
// colour one without its codes, every row in its columns, and names from
// other boards shown safely.
#include "league/league_bulletin.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using league::LeagueTable;
using league::TableRow;

// Tests the league bulletin text. It checks the 22-line layout ended by CR LF, with rules, centred
// headings, ranked rows in fixed columns, numbered empty places up to ten, and a footer. It checks
// that the colour version differs from the plain one only by escape codes, that an empty month and
// singular counts are worded right, and that control bytes in names become '?' without breaking
// lines. Lines splits the output, and Row and MarchTable build the input.
const platform::LocalTime kUpdated{2026, 3, 14, 12, 5, 9, 0.0};

// A last piece without CR LF fails the test and is dropped, so checking the line count also checks
// that every line is ended.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TableRow Row(std::string name, std::string board, std::uint32_t plays, std::uint32_t points,
             std::uint32_t best) {
  // The average is points times 100 over plays, truncated after widening to 64 bits: 200 * 100 / 3
  // = 6666, shown as 66.66. A row with zero plays would divide by zero.
  return {"1:1/1", std::move(board), std::move(name), plays, points, best,
          static_cast<std::uint64_t>(points) * 100 / plays};
}

LeagueTable MarchTable() {
  LeagueTable table;
  table.month = {2026, 3};
  table.ranked = {Row("Ann", "Lakeside BBS", 3, 200, 90), Row("Bob", "Hillside", 1234, 24680, 60)};
  table.bestRound = table.ranked[0];
  table.boards = 2;
  table.players = 5;
  return table;
}

TEST(LeagueBulletin, TheTableInTheDoorsStyle) {
  const std::vector<std::string> lines =
      Lines(league::LeagueBulletinText(MarchTable(), "Northern Lights", 3, kUpdated, false));
  ASSERT_EQ(lines.size(), 22u);
  const std::string rule = "   " + std::string(76, '\xC4');
  EXPECT_EQ(lines[0], rule);
  // Centred as the door centres: 40 - length / 2 blanks, a half to the even
  // number (37 characters get 22 blanks, 39 get 20).
  EXPECT_EQ(lines[1], std::string(22, ' ') + "** Q-Lexor League: Northern Lights **");
  EXPECT_EQ(lines[2], std::string(20, ' ') + "Best round: Ann of Lakeside BBS with 90");
  EXPECT_EQ(lines[3], rule);
  EXPECT_NE(lines[4].find("   League Top 10 of March 2026   "), std::string::npos);
  // Place, name (20), board (24), plays (6, thousands), average (6), best (5).
  EXPECT_EQ(lines[8], "     1. Ann                  Lakeside BBS                  3   66.66     90");
  // 1234 plays are shown as 1,234, and 24680 * 100 / 1234 = 2000 is shown as 20.00.
  EXPECT_EQ(lines[9], "     2. Bob                  Hillside                  1,234   20.00     60");
  // A place with no row holds only its number, with no trailing blanks.
  EXPECT_EQ(lines[10], "     3. ");
  EXPECT_EQ(lines[17], "    10. ");
  // The minimum is printed two wide, so 3 shows as " 3".
  EXPECT_EQ(lines[18], "    " + std::string(6, '\xC4') + " (Minimum  3 Plays Req'd) " +
                           std::string(5, '\xC4') + " 2 boards, 5 players");
  EXPECT_EQ(lines[19], rule);
  EXPECT_EQ(lines[20], std::string(22, ' ') + "Last update: 03-14-2026 at 12:05:09");
  EXPECT_EQ(lines[21], rule);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST(LeagueBulletin, TheColourBulletinIsThePlainOneWithTheDoorsCodes) {
  const std::string colour = league::LeagueBulletinText(MarchTable(), "N", 1, kUpdated, true);
  const std::string plain = league::LeagueBulletinText(MarchTable(), "N", 1, kUpdated, false);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_EQ(colour.rfind("\x1b[1;31;40m   ", 0), 0u);
  // Removing every bright code with a black background must leave exactly the plain text.
  EXPECT_EQ(std::regex_replace(colour, std::regex("\x1b\\[1;3[1-7];40m"), ""), plain);
}

TEST(LeagueBulletin, AnEmptyMonthAndOneBoardWithOnePlayer) {
  LeagueTable table;
  table.month = {2026, 12};
  std::vector<std::string> lines = Lines(league::LeagueBulletinText(table, "N", 1, kUpdated, false));
  // With no best round the text is 20 characters, so 40 - 20 / 2 gives 30 blanks.
  EXPECT_EQ(lines[2], std::string(30, ' ') + "No rounds played yet");
  EXPECT_NE(lines[4].find("League Top 10 of December 2026"), std::string::npos);
  EXPECT_NE(lines[18].find(" 0 boards, 0 players"), std::string::npos);
  table.boards = 1;
  table.players = 1;
  lines = Lines(league::LeagueBulletinText(table, "N", 1, kUpdated, false));
  EXPECT_NE(lines[18].find(" 1 board, 1 player"), std::string::npos);
}

TEST(LeagueBulletin, NamesFromOtherBoardsCannotReachTheCallersTerminal) {
  LeagueTable table = MarchTable();
  table.ranked[0].name = "\x1b[2J\x1b]0;pwn\x07";
  table.ranked[1].name = "Del\x7f\r\nX";
  table.ranked[1].boardName = "M\x81ller's \x1b[5mBoard of Boards and more";
  table.bestRound = table.ranked[0];
  const std::string text = league::LeagueBulletinText(table, "Evil\x1b[31m", 1, kUpdated, false);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\x7f'), std::string::npos);
  EXPECT_EQ(text.find('\x07'), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 22u) << "no name may break a line";
  // ESC and BEL each become '?', giving 12 characters padded with 8 blanks to the 20-wide name
  // column.
  EXPECT_EQ(lines[8].substr(8, 20), "?[2J?]0;pwn?        ");
  // A PC letter stays; the board name is cut to its 24 places.
  EXPECT_EQ(lines[9].substr(8, 45), "Del???X              M\x81ller's ?[5mBoard of Bo");
}

}  // namespace
