// The real door program in local mode on a pseudo-terminal that stands for
// the sysop's terminal, its screen read by a terminal emulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorRun;
using testsupport::NumberText;

class QlexorLocal : public ::testing::Test {
 protected:
  QlexorLocal() { testsupport::PrepareDoorDirectory(dir.path()); }

  // "qlexor LOCAL" in the door directory, at a faked time when one is given.
  testsupport::DoorRunOptions Local(const std::string& fakeTime = "") {
    return {.directory = dir.path(),
            .arguments = {"LOCAL"},
            .line = testsupport::DoorLine::kSysopTerminal,
            .fakeTime = fakeTime};
  }
  int Score(const std::string& word) const { return testsupport::WordValue(word, dictionary); }

  // A session of one round: then Q in the next round and back to the board.
  // (Wrap in ASSERT_NO_FATAL_FAILURE.)
  static void PlayOneRound(const testsupport::DoorRunOptions& options) {
    DoorRun game(options);
    ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text() << game.Log();
    testsupport::PlayRound(game);
    ASSERT_TRUE(game.WaitForText(11, "Press ENTER")) << game.screen().Text();
    game.Press("q");  // an ordinary key at the results; Q again in the next round
    ASSERT_TRUE(testsupport::BoardReady(game));
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER"));
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0);
  }
  // A session left at once, without a round. (Wrap in ASSERT_NO_FATAL_FAILURE.)
  static void QuitAtOnce(const testsupport::DoorRunOptions& options) {
    DoorRun game(options);
    ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text() << game.Log();
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER"));
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0);
  }

  testsupport::TempDir dir;
  std::set<std::string> dictionary = testsupport::ExampleDictionary();
};

TEST_F(QlexorLocal, AWholeRoundThenQuit) {
  DoorRun game(Local());
  ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text();
  EXPECT_NE(game.screen().RowText(2).find("Q-Lexor v1.4"), std::string::npos);

  const std::string l = testsupport::PlayRound(game);
  const std::string words[3] = {l.substr(0, 3), l.substr(2, 3), l.substr(4, 3)};
  ASSERT_TRUE(game.WaitForText(11, "Press ENTER")) << game.screen().Text();
  EXPECT_NE(game.screen().RowText(7).find("#1.." + words[0]), std::string::npos);
  EXPECT_NE(game.screen().RowText(8).find("#2.." + words[1]), std::string::npos);
  EXPECT_NE(game.screen().RowText(9).find("#3.." + words[2]), std::string::npos);
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    const int shown = (i + 1) * Score(words[i]);
    total += shown;
    EXPECT_EQ(game.Cells(7 + i, 44, 48), (NumberText(shown) + "     ").substr(0, 5))
        << words[i];
  }
  EXPECT_EQ(game.Cells(10, 44, 48), (NumberText(total) + "     ").substr(0, 5));

  // The round is counted in the player file; the lists and bulletins exist.
  const std::string record = dir.Read("QLEXOR.USR");
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(record.substr(0, 20), "SysOp" + std::string(15, ' '));
  EXPECT_EQ(record.substr(20, 6), " 1    ");
  EXPECT_EQ(record.substr(44, 4), " 1  ");
  EXPECT_EQ(record.substr(32, NumberText(total).size()), NumberText(total));
  for (const char* file : {"QLEXOR.HI", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG", "QLEXOR"}) {
    EXPECT_TRUE(dir.Exists(file)) << file;
  }
  if (total > 0) {
    EXPECT_NE(dir.Read("QLEXOR.HI").find("SysOp"), std::string::npos);
  }

  // Any key starts the next round; Q leaves it, through the scoreboard.
  game.Press("x");
  ASSERT_TRUE(game.WaitFor([&] {
    return game.screen().RowText(11).find("Press ENTER") == std::string::npos;
  }));
  game.Press("q");
  ASSERT_TRUE(game.WaitForText(23, "ENTER")) << game.screen().Text();
  EXPECT_EQ(game.screen().RowText(19).find("Q - Quit to BBS"), std::string::npos);
  game.Press("\r");
  EXPECT_EQ(game.Exit(), 0);
  EXPECT_NE(game.bytes().find("Returning you to DOS"), std::string::npos);
  // The quit round was not counted.
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 1  ");
}

TEST_F(QlexorLocal, ANewMonthStartsTheStatisticsAfresh) {
  ASSERT_NO_FATAL_FAILURE(PlayOneRound(Local("2026-01-31 23:58:00")));
  EXPECT_EQ(dir.Read("QLEXOR.HI").substr(0, 4), "\"01\"");
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 1  ");
  const std::string januaryBulletin = dir.Read("QLEXORG");
  ASSERT_NO_FATAL_FAILURE(QuitAtOnce(Local("2026-02-01 00:05:00")));
  EXPECT_EQ(dir.Read("QLEXOR.HI").substr(0, 4), "\"02\"");
  // Last month's bulletin kept; the player starts the month with nothing.
  EXPECT_EQ(dir.Read("QLEXORG.Old"), januaryBulletin);
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 0  ");
}

// A sysop's terminal whose TERM is unset, unknown or cannot move the
// cursor still gets a game it can see and leave.
TEST_F(QlexorLocal, AnyTermGivesAGameThatCanBePlayedAndLeft) {
  for (const char* term : {"", "no-such-terminal", "dumb"}) {
    SCOPED_TRACE(term);
    testsupport::DoorRunOptions options = Local();
    options.term = term;
    DoorRun game(options);
    ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text() << game.Log();
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER")) << game.screen().Text();
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0) << game.Log();
  }
}

// The sysop's window made small and large again: the whole console is
// painted again, status lines included, without waiting for a key.
TEST_F(QlexorLocal, AResizedTerminalIsPaintedAgain) {
  DoorRun game(Local());
  ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text();
  const std::string before = game.screen().Text();
  ASSERT_NE(game.screen().RowText(24).find("SysOp"), std::string::npos);
  game.ResizeTerminal(12, 40);
  game.Settle(std::chrono::milliseconds(500));
  EXPECT_NE(game.screen().Text(), before) << "the small window shows less";
  game.ResizeTerminal(25, 80);
  EXPECT_TRUE(game.WaitFor([&] { return game.screen().Text() == before; },
                           std::chrono::seconds(5)))
      << "before:\n" << before << "after:\n" << game.screen().Text();
  game.Press("q");
  ASSERT_TRUE(game.WaitForText(23, "ENTER"));
  game.Press("\r");
  EXPECT_EQ(game.Exit(), 0);
}

// The door's program kept in the door directory, as sysops keep a door's
// executable, started from there under the two names a sysop gives it.
class ProgramInDoorDirectory : public QlexorLocal {
 protected:
  // The program copied into the door directory as `name`; its path.
  std::string KeepProgramAs(const std::string& name) {
    std::filesystem::copy_file(std::string(QL_BINARY_DIR) + "/qlexor", dir.File(name));
    return dir.File(name);
  }
  testsupport::DoorRunOptions LocalFrom(const std::string& program, const std::string& fakeTime) {
    testsupport::DoorRunOptions options = Local(fakeTime);
    options.program = program;
    return options;
  }
  // Whether the file at `name` is still the program, byte for byte.
  bool StillTheProgram(const std::string& name, const std::string& bytes) const {
    return dir.Read(name) == bytes;
  }
  // What the program says to --version: it still starts.
  static std::string VersionOf(const std::string& program) {
    return testsupport::RunCommand("'" + program + "' --version").output;
  }
};

// As "qlexor" it plays, writes its plain bulletin "QLEXOR" beside itself and
// keeps that bulletin as last month's at the month's end.
TEST_F(ProgramInDoorDirectory, UnderItsOwnNameItsBulletinGoesBesideIt) {
  const std::string program = KeepProgramAs("qlexor");
  const std::string bytes = dir.Read("qlexor");
  ASSERT_NO_FATAL_FAILURE(PlayOneRound(LocalFrom(program, "2026-01-31 23:58:00")));
  EXPECT_TRUE(StillTheProgram("qlexor", bytes));
  const std::string januaryPlain = dir.Read("QLEXOR");
  EXPECT_NE(januaryPlain.find("Last update: 01-31-2026"), std::string::npos) << januaryPlain;
  ASSERT_NO_FATAL_FAILURE(QuitAtOnce(LocalFrom(program, "2026-02-01 00:05:00")));
  EXPECT_EQ(dir.Read("QLEXOR.Old"), januaryPlain);
  EXPECT_TRUE(StillTheProgram("qlexor", bytes));
  EXPECT_EQ(VersionOf(program), "qlexor (Q-Lexor) 1.4\n");
}

// As "QLEXOR" it has the plain bulletin's own name: the door stops with
// error 70 rather than write the bulletin over itself, and starts again.
TEST_F(ProgramInDoorDirectory, UnderTheBulletinsNameItStopsRatherThanOverwriteItself) {
  const std::string program = KeepProgramAs("QLEXOR");
  const std::string bytes = dir.Read("QLEXOR");
  DoorRun game(LocalFrom(program, ""));
  EXPECT_TRUE(game.WaitFor([&] {
    return game.screen().Text().find("Permission denied") != std::string::npos;
  })) << game.screen().Text() << game.Log();
  EXPECT_EQ(game.Exit(), 0);
  EXPECT_TRUE(StillTheProgram("QLEXOR", bytes));
  EXPECT_NE(dir.Read("GWERKS.ERR").find("ERROR #  70 "), std::string::npos)
      << dir.Read("GWERKS.ERR");
  EXPECT_EQ(VersionOf(program), "qlexor (Q-Lexor) 1.4\n");
}

}  // namespace
