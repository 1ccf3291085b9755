#include "game/game_config.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/startup.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "records/player_record.h"
#include "support/door_fixture.h"

namespace {

// Whether the round start lets a caller who has played `plays` rounds today
// play one more under the plays-per-day line.
bool MayPlayAfter(int plays, std::string_view playsPerDay) {
  const platform::ManualClock clock({.year = 2024, .month = 3, .day = 14, .hour = 12});
  records::PlayerRecord record = records::NewPlayerRecord("Ada", platform::DateKey(clock.Now()));
  record.PlaysToday = platform::NumberText(plays);
  return records::StartPlayerRound(record, playsPerDay, clock) == records::RoundStart::kAllowed;
}

TEST(GameLines, ReadAfterTheSessionLines) {
  struct Case {
    const char* lines;  // lines 5 to 7
    const char* playsPerDay;
    double reserved;
    int minPlays;
    int limit;  // the rounds a caller may play in a day
  };
  const Case cases[] = {
      {"5\r\n0\r\n3\r\n", "5", 0, 3, 5},
      {"05\r\n\r\n0\r\n", "05", 0, 0, 5},          // leading zero kept as written
      {" 5\r\n12.5\r\n 2 \r\n", " 5", 12.5, 2, 5},  // leading blank kept
      {"3  \r\n7\r\n10 \r\n", "3  ", 7, 10, 3},     // editor padding kept in the text
      {"\r\n\r\n\r\n", "", 0, 0, 0},                // empty lines: nothing allowed
      {"many\r\n0\r\n1\r\n", "many", 0, 1, 0},      // not a number counts as 0
      {"2\r\n1,5\r\n4 9\r\n", "2", 1, 4, 2},        // a number ends at a comma or blank
      {"1\r\nabc\r\nxyz\r\n", "1", 0, 0, 1},        // text where a number belongs: 0
      {"3\n0\n5", "3", 0, 5, 3},                    // Linux line ends, no last line end
  };
  for (const Case& c : cases) {
    platform::TextLines config(c.lines);
    game::GameConfig game = game::ReadGameLines(config);
    EXPECT_EQ(game.playsPerDay, c.playsPerDay) << c.lines;
    EXPECT_EQ(game.reservedNumber, c.reserved) << c.lines;
    EXPECT_EQ(game.minPlaysForScoreboard, c.minPlays) << c.lines;
    EXPECT_FALSE(MayPlayAfter(c.limit, game.playsPerDay)) << c.lines;
    if (c.limit > 0) {
      EXPECT_TRUE(MayPlayAfter(c.limit - 1, game.playsPerDay)) << c.lines;
    }
  }
}

TEST(GameLines, FewerThanThreeLinesIsInputPastEnd) {
  platform::TextLines config("5\r\n0\r\n");
  try {
    game::ReadGameLines(config);
    FAIL() << "two lines were enough";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kInputPastEnd);
  }
}

TEST(GameLines, AMinimumBeyondSixteenBitsIsOverflow) {
  platform::TextLines config("5\r\n0\r\n40000\r\n");
  try {
    game::ReadGameLines(config);
    FAIL() << "40000 was taken as a 16-bit number";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kOverflow);
  }
}

TEST(SessionLines, LocalModeTakesTheBbsAndSysopNames) {
  platform::TextLines config(
      "C:\\PCB\\PCBOARD.SYS\r\n  The Lexicon BBS   \r\nAda \r\nLovelace\r\n3\r\n0\r\n1\r\n");
  dropfiles::DoorSession session;
  game::ReadSessionLines(config, session);
  EXPECT_EQ(session.BbsName, "  The Lexicon BBS");  // blanks at the start stay
  EXPECT_EQ(session.SysopFirstName, "Ada ");
  EXPECT_EQ(session.SysopLastName, "Lovelace");
  EXPECT_EQ(session.DropFilePath, "");  // line 1 is not used in local mode
  EXPECT_EQ(game::ReadGameLines(config).playsPerDay, "3");
}

// The two readers of the session's lines take their blanks differently: the
// start-up of a board's session removes them at both ends of every line (and
// takes the drop file's path in capitals), a local session removes only the
// blanks at the end of the board's name and takes the sysop's names as
// written. Both leave the file at line 5 for the game.
class SessionLinesBothWays : public testsupport::DoorFixture {};

TEST_F(SessionLinesBothWays, TheSameFileReadForABoardsSessionAndForALocalOne) {
  const std::string text =
      "  c:\\pcb\\pcboard.sys  \r\n  The Lexicon BBS   \r\n Ada \r\nLovelace   \r\n"
      "5  \r\n0\r\n1\r\n";
  platform::TextLines boards(text);
  doorkit::ReadSessionConfigLines(door.session, boards, [](std::string_view) { return std::string(); });
  platform::TextLines local(text);
  dropfiles::DoorSession localSession;
  game::ReadSessionLines(local, localSession);

  const dropfiles::DoorSession& board = door.session;
  EXPECT_EQ(board.DropFilePath, "C:\\PCB\\PCBOARD.SYS");
  EXPECT_EQ(localSession.DropFilePath, "");
  EXPECT_EQ(board.BbsName, "The Lexicon BBS");
  EXPECT_EQ(localSession.BbsName, "  The Lexicon BBS");
  EXPECT_EQ(board.SysopFirstName, "Ada");
  EXPECT_EQ(localSession.SysopFirstName, " Ada ");
  EXPECT_EQ(board.SysopLastName, "Lovelace");
  EXPECT_EQ(localSession.SysopLastName, "Lovelace   ");
  EXPECT_EQ(game::ReadGameLines(boards).playsPerDay, "5  ");
  EXPECT_EQ(game::ReadGameLines(local).playsPerDay, "5  ");
}

}  // namespace
