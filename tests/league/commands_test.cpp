// The league's command words: JOIN makes the board's keys once and tells
// the sysop what to send the coordinator; LEAGUE runs an exchange and says
// what it did, or what keeps it from running.
#include "league/commands.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "league/exchange.h"
#include "platform/file_lock.h"
#include "support/child_run.h"
#include "support/league_boards.h"
#include "support/step_wait.h"
#include "support/temp_dir.h"

namespace {

// Each test runs in a fresh temporary directory made the current one, with a manual clock set to
// 2026-03-14 04:00:00 and a step wait that records how long the code under test waited, which the
// lock test reads back through wait.waited().
class LeagueWords : public ::testing::Test {
 protected:
  // AnswerLeagueWord gives no answer for a word that is not the league's; here that fails the test
  // and yields an empty WordAnswer, so the checks that follow report their failures instead of
  // reading an empty optional.
  league::WordAnswer Answer(const char* word) {
    const std::optional<league::WordAnswer> answer = league::AnswerLeagueWord(word, clock, wait);
    EXPECT_TRUE(answer) << word;
    return answer.value_or(league::WordAnswer{});
  }

  testsupport::TempDir dir;
  // Declared after dir, so the temporary directory already exists when it becomes the current
  // directory.
  testsupport::ChangeDirectory here{dir.path()};
  platform::ManualClock clock{platform::LocalTime{2026, 3, 14, 4, 0, 0, 0.0}};
  testsupport::ScriptedKeyboard keys;
  testsupport::StepWait wait{clock, keys};
};

TEST_F(LeagueWords, JoinMakesTheKeysOnceAndPrintsTheMembersLine) {
  // The board name on this file's second line, Lakeside BBS, is what ends the Member line below.
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nLakeside BBS\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  const league::WordAnswer first = Answer("JOIN");
  EXPECT_EQ(first.exitStatus, 0);
  struct stat info {};
  ASSERT_EQ(stat(dir.File("QLEAGUE.KEY").c_str(), &info), 0);
  // Only the owner may read or write the new key file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::smatch line;
  // While no Board setting exists, the line shows the placeholder "<board id>" followed by 64 hex
  // digits of the public key.
  ASSERT_TRUE(std::regex_search(first.text, line,
                                std::regex("\n  Member = <board id> ([0-9a-f]{64}) Lakeside BBS\n")))
      << first.text;
  const std::optional<league::SecretKey> key =
      league::SecretKey::FromFileText(dir.Read("QLEAGUE.KEY"));
  ASSERT_TRUE(key);
  EXPECT_EQ(line[1], league::PublicKeyText(key->Public()));
  // The 64 characters after the key file's first newline must not appear anywhere in the answer.
  EXPECT_EQ(first.text.find(dir.Read("QLEAGUE.KEY").substr(dir.Read("QLEAGUE.KEY").find('\n') + 1, 64)),
            std::string::npos)
      << "the secret never shown";

  // Again: the same key, the file untouched; the board's id once it is set.
  const std::string keyFile = dir.Read("QLEAGUE.KEY");
  // With a Board setting in place, the id 2:250/10 replaces the placeholder in the Member line.
  dir.Write("QLEAGUE.CFG", "Board = 2:250/10\n");
  const league::WordAnswer again = Answer("JOIN");
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_NE(again.text.find("made already"), std::string::npos);
  EXPECT_NE(again.text.find("Member = 2:250/10 " + std::string(line[1]) + " Lakeside BBS"),
            std::string::npos)
      << again.text;
  // A second JOIN leaves the key file byte for byte as the first one wrote it.
  EXPECT_EQ(dir.Read("QLEAGUE.KEY"), keyFile);

  // A key copied in with the wrong mode is pointed out.
  chmod(dir.File("QLEAGUE.KEY").c_str(), 0644);
  // With mode 0644 the key is kept, but the answer names the chmod that makes it usable.
  EXPECT_NE(Answer("JOIN").text.find("may be read by others, and the league will not use it so: "
                                     "chmod 600 QLEAGUE.KEY"),
            std::string::npos);
}

TEST_F(LeagueWords, JoinSaysWhatAKeyPathThatIsNoFileIs) {
  std::filesystem::create_directory(dir.File("QLEAGUE.KEY"));
  const league::WordAnswer answer = Answer("JOIN");
  // A directory at the key's path makes JOIN fail with status 1, and the message points to the
  // SecretKey setting as another way out.
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_EQ(answer.text, "qlexor: QLEAGUE.KEY is a directory, not a key file: move it away, or "
                         "name another file with SecretKey =\n");
}

TEST_F(LeagueWords, JoinPutsTheKeyWhereTheSettingsSay) {
  // The SecretKey path is relative to the current directory; its keys directory is made first,
  // because the test only checks that the file appears there.
  dir.Write("QLEAGUE.CFG", "SecretKey = keys/board.key\n");
  std::filesystem::create_directory(dir.File("keys"));
  const league::WordAnswer answer = Answer("JOIN");
  EXPECT_EQ(answer.exitStatus, 0) << answer.text;
  EXPECT_TRUE(dir.Exists("keys/board.key"));
  // With no QLEXOR.CFG to read a name from, the Member line carries the placeholder "<board
  // name>".
  EXPECT_NE(answer.text.find("<board name>"), std::string::npos) << "no QLEXOR.CFG to name it";
}

TEST_F(LeagueWords, LeagueWithoutALeagueFileSaysSoAndMakesNothing) {
  const league::WordAnswer answer = Answer("LEAGUE");
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_NE(answer.text.find("QLEAGUE.CFG is missing"), std::string::npos);
  // Without QLEAGUE.CFG the word leaves the directory empty: no key, log or state file is made.
  EXPECT_TRUE(testsupport::Names(dir.path()).empty());
}

TEST_F(LeagueWords, LeagueExchangesAndSaysWhatItDid) {
  std::vector<testsupport::TestBoard> boards;
  boards.push_back({"1:1/1", "Lakeside"});
  boards.push_back({"1:1/2", "Hillside"});
  testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards);
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  // A file in the inbound that holds no packet is counted among the rejected, and its reason goes
  // to QLEAGUE.LOG.
  dir.Write("in/BAD00001.QLX", "garbage");
  const league::WordAnswer answer = Answer("LEAGUE");
  EXPECT_EQ(answer.exitStatus, 0);
  EXPECT_EQ(answer.text, "League \"Test League\", board 1:1/1:\n  wrote " +
                             league::PacketFileName("1:1/1", {2026, 3}) +
                             " (2026-03, 1 player, packet 20260314040000)\n"
                             "  took 0 packets, 0 taken before, rejected 1 (the reasons are in QLEAGUE.LOG)\n");

  // An unknown setting is named in upper case, both in the answer and in the log.
  dir.Write("QLEAGUE.CFG", dir.Read("QLEAGUE.CFG") + "Colour = red\n");
  const league::WordAnswer wrong = Answer("LEAGUE");
  EXPECT_EQ(wrong.exitStatus, 1);
  EXPECT_NE(wrong.text.find("\"COLOUR\" is no league setting"), std::string::npos) << wrong.text;
  EXPECT_NE(dir.Read("QLEAGUE.LOG").find("\"COLOUR\" is no league setting"), std::string::npos);
}

TEST_F(LeagueWords, LeagueAboveNumbersThePacketsAboveTheOneGiven) {
  std::vector<testsupport::TestBoard> boards;
  boards.push_back({"1:1/1", "Lakeside"});
  testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards);
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  // Rejected forms: no number, a word, zero, fifteen digits, two numbers, a negative number; each
  // fails with the same opening and nothing reaches out.
  for (const char* wrong : {"LEAGUE ABOVE", "LEAGUE ABOVE NOW", "LEAGUE ABOVE 0",
                            "LEAGUE ABOVE 202603160400021", "LEAGUE ABOVE 1 2", "LEAGUE ABOVE -5"}) {
    const league::WordAnswer answer = Answer(wrong);
    EXPECT_EQ(answer.exitStatus, 1) << wrong;
    EXPECT_EQ(answer.text.rfind("qlexor: LEAGUE ABOVE wants the number of one of this board's packets", 0), 0u)
        << wrong << ": " << answer.text;
  }
  EXPECT_TRUE(testsupport::Names(dir.File("out")).empty());

  // 20260316040002 lies above the clock's 20260314040000, so the packet takes the next number,
  // 20260316040003, and a plain LEAGUE afterwards continues at 20260316040004.
  const league::WordAnswer above = Answer("LEAGUE ABOVE 20260316040002");
  EXPECT_EQ(above.exitStatus, 0) << above.text;
  EXPECT_NE(above.text.find("packet 20260316040003)"), std::string::npos) << above.text;
  EXPECT_NE(Answer("LEAGUE").text.find("packet 20260316040004)"), std::string::npos);
}

TEST_F(LeagueWords, ADoorFileThatFailsTheExchangeIsNotLaidAtTheSettings) {
  std::vector<testsupport::TestBoard> boards;
  boards.push_back({"1:1/1", "Lakeside"});
  testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards);
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  // The door's lock cannot be opened: the settings are fine.
  std::filesystem::create_directory(dir.File("QLEXOR.LCK"));
  const league::WordAnswer answer = Answer("LEAGUE");
  EXPECT_EQ(answer.exitStatus, 1);
  // The answer must not blame QLEAGUE.CFG for a failure that comes from the door's own lock.
  EXPECT_EQ(answer.text.find("QLEAGUE.CFG"), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("qlexor: the league's exchange: "), std::string::npos) << answer.text;
  EXPECT_NE(dir.Read("QLEAGUE.LOG").find(" the league's exchange: "), std::string::npos);

  // A settings file that cannot be read is named.
  std::filesystem::remove(dir.File("QLEAGUE.CFG"));
  // A directory where the settings file belongs cannot be read, and the answer then starts with
  // that file's name.
  std::filesystem::create_directory(dir.File("QLEAGUE.CFG"));
  const league::WordAnswer unreadable = Answer("LEAGUE");
  EXPECT_EQ(unreadable.exitStatus, 1);
  EXPECT_EQ(unreadable.text.rfind("qlexor: QLEAGUE.CFG: ", 0), 0u) << unreadable.text;
}

// Another process holds the league's lock and does not let go (an exchange
// stuck on an inbound that does not answer): the timed event gives up after
// its patience, saying which lock; a caller's round after a second.
TEST_F(LeagueWords, ALeagueLockThatIsNotLetGoIsWaitedForABoundedTime) {
  std::vector<testsupport::TestBoard> boards;
  boards.push_back({"1:1/1", "Lakeside"});
  testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards);
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  // This lock stays held until the test ends, so both attempts below find QLEAGUE.LCK taken.
  const platform::FileLock stuck("QLEAGUE.LCK");

  const league::WordAnswer answer = Answer("LEAGUE");
  EXPECT_EQ(answer.exitStatus, 1);
  EXPECT_NE(answer.text.find("qlexor: the league's lock QLEAGUE.LCK is still held by another "
                             "process after 10 seconds"),
            std::string::npos)
      << answer.text;
  // LEAGUE gives up after waiting ten seconds on the step wait.
  EXPECT_EQ(wait.waited(), std::chrono::seconds(10));

  league::ExchangeAfterRound(clock, wait);
  // The exchange after a round adds only one more second: 10 + 1 = 11.
  EXPECT_EQ(wait.waited(), std::chrono::seconds(11));
  const std::string log = dir.Read("QLEAGUE.LOG");
  EXPECT_NE(log.find("QLEAGUE.LCK is still held by another process after 1 second "), std::string::npos)
      << log;
  EXPECT_TRUE(testsupport::Names(dir.File("out")).empty());
  // Giving up writes no packet to out and makes no QLEAGUEG bulletin.
  EXPECT_FALSE(dir.Exists("QLEAGUEG"));
}

TEST_F(LeagueWords, OtherWordsAreNotTheLeagues) {
  // Each of these gets no answer at all, so a trailing space, lower case letters, a longer word,
  // or ABOVEGROUND in place of ABOVE is never taken as JOIN or LEAGUE.
  for (const char* word : {"LOCAL", "NEW", "QLEXOR.CFG /FD", "LEAGUES", "JOIN ", "league",
                           "LEAGUE ABOVEGROUND"}) {
    EXPECT_FALSE(league::AnswerLeagueWord(word, clock, wait)) << word;
  }
}

}  // namespace
