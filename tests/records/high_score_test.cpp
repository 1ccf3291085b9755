// The high-score file, the champion, and the month rollover run end to end
// in a door directory.
#include "records/high_score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "support/temp_dir.h"

namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Joins the line the given number of times; zero gives an empty string.
std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Ten empty entries in the form the list writer produces; a freshly created or emptied list equals
// this text.
const std::string kEmptyList = Repeat("\"\",0,0\r\n", 10);
const std::string kPlaceholders = Repeat("\"\",\"0\",\"0\"\r\n", 10);

// Line n (1-based) of a CR LF text.
std::string LineOf(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
  return text.substr(start, text.find("\r\n", start) - start);
}

class DoorDirectory : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd{dir.path()};
  // 1 March 1994, 00:00:05: the first round of a new month.
  platform::ManualClock clock{platform::LocalTime{1994, 3, 1, 0, 0, 5, 0.0}};
};

// The file has three lines: the stamp and the name are quoted and the score is bare. A padded name
// keeps its trailing blanks in the file.
TEST_F(DoorDirectory, HighScoreFileIsThreeWriteFormLines) {
  records::WriteHighScoreFile("03", "No One", 0);
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"No One\"\r\n0\r\n");
  records::WriteHighScoreFile("12", "JOHN SMITH" + Blanks(10), 151);
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"12\"\r\n\"JOHN SMITH          \"\r\n151\r\n");
}

TEST_F(DoorDirectory, ReadsTheStampAndTheChampion) {
  // The comma inside the quoted name does not split it, so the whole name reads back.
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann, the first\"\r\n300\r\n");
  EXPECT_EQ(records::ReadMonthStamp(), "03");
  const records::Champion champion = records::ReadChampion();
  EXPECT_EQ(champion.MonthStamp, "03");
  EXPECT_EQ(champion.Name, "Ann, the first");
  EXPECT_EQ(champion.Score, 300);
}

TEST_F(DoorDirectory, AMissingHighScoreFileIsAnError) {
  try {
    // Without QLEXOR.HI, reading the stamp throws a RuntimeError with code 53. UpdateChampion has
    // to read the same file, so it throws as well.
    records::ReadMonthStamp();
    FAIL() << "no error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
  }
  EXPECT_THROW(records::UpdateChampion("Ann", " 10"), platform::RuntimeError);
}

TEST_F(DoorDirectory, OnlyABetterScoreTakesTheTitle) {
  struct Case {
    std::string highPoints;
    std::string file;
  } cases[] = {
      {" 150", "\"02\"\r\n\"Ann\"\r\n150\r\n"},
      {" 149" + Blanks(8), "\"02\"\r\n\"Ann\"\r\n150\r\n"},
      {" 151", "\"02\"\r\n\"Bob                 \"\r\n151\r\n"},
      {" 151" + Blanks(8), "\"02\"\r\n\"Bob                 \"\r\n151\r\n"},
  };
  for (const Case& c : cases) {
    dir.Write("QLEXOR.HI", "\"02\"\r\n\"Ann\"\r\n150\r\n");
    records::UpdateChampion("Bob" + Blanks(17), c.highPoints);
    EXPECT_EQ(dir.Read("QLEXOR.HI"), c.file) << c.highPoints;
  }
}

TEST_F(DoorDirectory, AQuoteInTheChampionsNameStillReadsBack) {
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n150\r\n");
  // Double quotes in the name become single quotes, so the quoted field still ends where it should
  // and the score 160 reads back.
  records::UpdateChampion("Bob \"Ace\" Hill", " 160");
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Bob 'Ace' Hill\"\r\n160\r\n");
  EXPECT_EQ(records::ReadChampion().Score, 160);
}

// ---------------------------------------------------------------------------
// Start-up and the month rollover

TEST_F(DoorDirectory, FreshStartCreatesEveryFile) {
  // The callback counts its calls, and a fresh start must run it exactly once.
  int announced = 0;
  // With no high-score file, preparation creates every file from the clock's month "03" and
  // returns true.
  EXPECT_TRUE(records::PrepareHighScoreFile(clock, "C:\\BBS\\QLEXOR.CFG", 0,
                                            [&] { ++announced; }));
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"No One\"\r\n0\r\n");
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), kEmptyList);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), kEmptyList);
  EXPECT_EQ(dir.Read("QLEXOR.USR"), "");
  EXPECT_FALSE(dir.Exists("QLEXOR.TMP"));
  EXPECT_EQ(LineOf(dir.Read("QLEXOR"), 3), Blanks(26) + "No One with high points of 0");
  // The 19th bulletin line is the minimum line. Four blanks, six rule bytes and a blank fill its
  // first 11 characters, leaving "(Minimum  0 " with the two-wide field " 0".
  EXPECT_EQ(LineOf(dir.Read("QLEXOR"), 19).substr(11, 12), "(Minimum  0 ");
  EXPECT_TRUE(dir.Exists("QLEXORG"));
  // No bulletins existed, so none is kept as last month's.
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
}

TEST_F(DoorDirectory, StartUpLeavesAnExistingHighScoreFileAlone) {
  dir.Write("QLEXOR.HI", "\"02\"\r\n\"Ann\"\r\n300\r\n");
  // An existing file means no start-up work. The call returns false, accepts a null callback, and
  // creates no list file.
  EXPECT_FALSE(records::PrepareHighScoreFile(clock, "C:\\BBS\\QLEXOR.CFG", 0, nullptr));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"02\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_FALSE(dir.Exists("QLEXOR.TOT"));
}

TEST_F(DoorDirectory, NewStartsTheChampionAgain) {
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n300\r\n");
  dir.Write("QLEXOR.Old", "last month");
  // The command word NEW resets the champion to No One even though the stamp already matches the
  // month, and it removes last month's plain bulletin.
  EXPECT_TRUE(records::PrepareHighScoreFile(clock, "NEW", 0, nullptr));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"No One\"\r\n0\r\n");
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
}

// A door directory at the end of February: Ann is champion with 300, two
// players have played, and both bulletins stand.
class MonthEnd : public DoorDirectory {
 protected:
  MonthEnd() {
    dir.Write("QLEXOR.HI", "\"02\"\r\n\"Ann\"\r\n300\r\n");
    // Each player record is 100 bytes including CR LF, and the size checks below count players by
    // that.
    dir.Write("QLEXOR.USR",
              "Ann" + Blanks(17) + " 1    940228 300" + Blanks(8) + " 1  " + " 300" +
                  Blanks(21) + Blanks(25) + "\r\n" + "Bob" + Blanks(17) + " 2    940227 20" +
                  Blanks(9) + " 2  " + " 30" + Blanks(22) + Blanks(25) + "\r\n");
    // The best-score list holds three entries and seven empty ones. The averages list holds text
    // that is not a list, and the bulletins hold marker text so their renaming can be traced.
    dir.Write("QLEXOR.TOT", "\"Ann\",300,0\r\n\"Bob\",20,0\r\n\"Bob\",10,0\r\n" +
                                Repeat("\"\",0,0\r\n", 7));
    dir.Write("QLEXOR.AVG", "not rebuilt yet");
    dir.Write("QLEXOR", "February plain");
    dir.Write("QLEXORG", "February colour");
  }
};

TEST_F(MonthEnd, RolloverKeepsTheChampionAndLastMonthsBulletins) {
  // The stamp "02" differs from the clock's March, so the rollover runs with minimum 1. The
  // champion is carried over with the new stamp, both bulletins become .Old copies, players and
  // lists are emptied, and new bulletins are written.
  EXPECT_TRUE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_EQ(dir.Read("QLEXOR.Old"), "February plain");
  EXPECT_EQ(dir.Read("QLEXORG.Old"), "February colour");
  EXPECT_EQ(dir.Read("QLEXOR.USR"), "");
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), kEmptyList);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), kEmptyList);
  EXPECT_FALSE(dir.Exists("QLEXOR.TMP"));
  const std::string plain = dir.Read("QLEXOR");
  EXPECT_EQ(LineOf(plain, 3), Blanks(26) + "Ann with high points of 300");
  EXPECT_EQ(LineOf(plain, 19).substr(11, 12), "(Minimum  1 ");
  EXPECT_EQ(LineOf(plain, 21), Blanks(22) + "Last update: 03-01-1994 at 00:00:05");
  // The colour bulletin was rewritten too: it now begins with the red code instead of the marker
  // text.
  EXPECT_EQ(dir.Read("QLEXORG").substr(0, 10), "\x1b[1;31;40m");
}

// A champion stored before names were made safe and bounded goes into the
// new month's file shown safe, cut to the player file's 20 characters.
TEST_F(MonthEnd, AStoredChampionWithEscapesIsCarriedOverSafe) {
  dir.Write("QLEXOR.HI", "\"02\"\r\n\"Eve\x1b]0;owned\x07 and a long tail\"\r\n300\r\n");
  EXPECT_TRUE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  // Controls become "?" and the name is cut to 20 characters, keeping the trailing blank inside
  // the quotes. In the bulletin that blank is dropped, and (80 - 43) / 2 = 18.5 rounds to the even
  // 18.
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Eve?]0;owned? and a \"\r\n300\r\n");
  // The champion line has 43 characters: 18 blanks centre it.
  EXPECT_EQ(LineOf(dir.Read("QLEXOR"), 3),
            Blanks(18) + "Eve?]0;owned? and a with high points of 300");
}

TEST_F(MonthEnd, TheNextRoundStartFindsTheNewStamp) {
  ASSERT_TRUE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  std::string userName = "Cy";
  // Loading a new player adds one 100-byte record to the emptied player file.
  records::LoadPlayer(clock, userName, userName);
  clock.AdvanceSeconds(3600);
  // An hour later in the same month the stamp matches, so there is no second rollover. The player
  // survives and last month's bulletin is not overwritten.
  EXPECT_FALSE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  EXPECT_EQ(dir.Read("QLEXOR.USR").size(), 100u);
  EXPECT_EQ(dir.Read("QLEXOR.Old"), "February plain");
}

TEST_F(MonthEnd, OnlyTheMonthIsCompared) {
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n300\r\n");
  // This is the same month a year later. Only the month is compared, so nothing rolls over and
  // both 100-byte records stay.
  clock.Set(platform::LocalTime{1995, 3, 20, 12, 0, 0, 0.0});
  EXPECT_FALSE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  EXPECT_EQ(dir.Read("QLEXOR.USR").size(), 200u);
}

TEST_F(MonthEnd, OlderBulletinsAreReplaced) {
  dir.Write("QLEXOR.Old", "January plain");
  // The lower-case copy is replaced as well, so old bulletins are matched whatever their case.
  dir.Write("qlexorg.old", "January colour");
  records::MonthRollover(clock, "C:\\BBS\\QLEXOR.CFG", 1);
  EXPECT_EQ(dir.Read("QLEXOR.Old"), "February plain");
  EXPECT_EQ(dir.Read("QLEXORG.Old"), "February colour");
  EXPECT_FALSE(dir.Exists("qlexorg.old"));
}

TEST_F(MonthEnd, AMissingBulletinIsSkippedAndTheRolloverCompletes) {
  // Without the plain bulletin there is nothing to keep as QLEXOR.Old. The colour copy, the reset
  // files and a new plain bulletin still follow.
  platform::DeleteFile("QLEXOR");
  records::MonthRollover(clock, "C:\\BBS\\QLEXOR.CFG", 1);
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
  EXPECT_EQ(dir.Read("QLEXORG.Old"), "February colour");
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_EQ(dir.Read("QLEXOR.USR"), "");
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), kEmptyList);
  EXPECT_EQ(LineOf(dir.Read("QLEXOR"), 3), Blanks(26) + "Ann with high points of 300");
}

// The door's program kept in the door directory as "qlexor", and no plain
// bulletin this month: the program is neither kept as last month's bulletin
// nor written over by the new one.
TEST_F(MonthEnd, TheDoorsProgramBesideTheBulletinsIsLeftAlone) {
  const std::string program = std::string("\x7f" "ELF\x02\x01\x01", 7) + "code";
  platform::DeleteFile("QLEXOR");
  dir.Write("qlexor", program);
  // The file is marked executable and its bytes are compared afterwards, so a rename or an
  // overwrite would show.
  std::filesystem::permissions(dir.File("qlexor"), std::filesystem::perms(0755));
  records::MonthRollover(clock, "C:\\BBS\\QLEXOR.CFG", 1);
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
  EXPECT_EQ(dir.Read("QLEXORG.Old"), "February colour");
  EXPECT_EQ(dir.Read("qlexor"), program);
  EXPECT_EQ(LineOf(dir.Read("QLEXOR"), 3), Blanks(26) + "Ann with high points of 300");
}

TEST_F(MonthEnd, NoBulletinsAtAllStillRollsOver) {
  platform::DeleteFile("QLEXOR");
  platform::DeleteFile("QLEXORG");
  // With neither bulletin present, the rollover still returns true and writes both new ones.
  EXPECT_TRUE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
  EXPECT_FALSE(dir.Exists("QLEXORG.Old"));
  EXPECT_TRUE(dir.Exists("QLEXOR"));
  EXPECT_TRUE(dir.Exists("QLEXORG"));
}

TEST_F(MonthEnd, TheCommandWordNewKeepsNoOldBulletins) {
  dir.Write("QLEXOR.Old", "January plain");
  dir.Write("QLEXORG.Old", "January colour");
  // With the command word NEW the old bulletins are deleted instead of kept. The champion is still
  // carried over with the new stamp, and the new plain bulletin differs from February's.
  records::MonthRollover(clock, "NEW", 0);
  EXPECT_FALSE(dir.Exists("QLEXOR.Old"));
  EXPECT_FALSE(dir.Exists("QLEXORG.Old"));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_NE(dir.Read("QLEXOR"), "February plain");
}

TEST_F(MonthEnd, NewWithATrailingBlankIsAnOrdinaryCommandWord) {
  // The command word is compared exactly: a trailing blank makes it an ordinary word, so
  // February's bulletin is kept.
  records::MonthRollover(clock, "NEW ", 0);
  EXPECT_EQ(dir.Read("QLEXOR.Old"), "February plain");
}

TEST_F(MonthEnd, TheFirstRoundAfterTheRolloverTopsTheBestScores) {
  ASSERT_TRUE(records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1));
  std::string userName = "Cy";
  records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  // Cy's first round of the month is allowed, and a round total of 0 is then saved.
  ASSERT_EQ(records::StartPlayerRound(record, "3", clock), records::RoundStart::kAllowed);
  records::AddRoundTotal(record, 0);
  records::SavePlayer(record);
  // A high score of 0 does not beat Ann's 300, so the champion stays.
  records::UpdateChampion(userName, record.HighPoints);
  // The lists were emptied, so Cy's 0 still takes first place. The best-score list stores the name
  // as given; the averages list pads it to 20, with an average of 0 over 1 play.
  records::UpdateLists(clock, userName, " 0", 1);
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), "\"Cy\",0,0\r\n" + Repeat("\"\",0,0\r\n", 9));
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "\"Cy                  \",0,1\r\n" + Repeat("\"\",0,0\r\n", 9));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Ann\"\r\n300\r\n");
}

}  // namespace
