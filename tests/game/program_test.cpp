#include "game/program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "doorkit/exit.h"
#include "league/settings.h"
#include "platform/error.h"
#include "platform/signals.h"
#include "platform/text.h"
#include "program_fixture.h"
#include "support/child_run.h"

namespace {

using gametest::PictureCell;
using gametest::PictureRow;
using gametest::PlayerRecordBytes;

struct Ending {
  // The run came to its end, and the session was ended as the door's top
  // ends it; or a run-time error for the error trap.
  bool ended = false;
  int errorCode = 0;
};

class ProgramFlow : public gametest::ProgramFixture {
 protected:
  Ending Run(const std::string& commandTail) {
    Ending ending;
    try {
      doorkit::EndSession(door, game::RunDoorProgram(door, commandTail));
      ending.ended = true;
    } catch (const platform::RuntimeError& error) {
      ending.errorCode = error.code();
    }
    return ending;
  }
  // Keys that fill the board, then a key at the results.
  static std::string Rounds(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "1112233X";
    return keys;
  }
  std::string HighScoreFile() { return dir.Read("QLEXOR.HI"); }
};

TEST_F(ProgramFlow, NewInSmallLettersInitialisesAndEnds) {
  WriteDoorFiles();
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Zed\"\r\n120\r\n");
  Ending ending = Run("new");
  EXPECT_TRUE(ending.ended);
  EXPECT_NE(HighScoreFile().find("\"No One\""), std::string::npos) << HighScoreFile();
  // No caller was served: the rollover left the player file empty.
  EXPECT_EQ(dir.Read("QLEXOR.USR"), "");
}

TEST_F(ProgramFlow, NewFollowedByABlankIsNotTheCommandNew) {
  // "NEW " is taken as a configuration path "NEW", which does not exist.
  WriteDoorFiles();
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Zed\"\r\n120\r\n");
  Ending ending = Run("NEW ");
  EXPECT_FALSE(ending.ended);
  EXPECT_EQ(ending.errorCode, platform::errc::kFileNotFound);
  EXPECT_NE(HighScoreFile().find("\"Zed\""), std::string::npos) << HighScoreFile();
}

TEST_F(ProgramFlow, AMissingHighScoreFileIsCreatedAndTheCallerServed) {
  WriteDoorFiles();
  keys.PressText("q\r");  // quit at once; ENTER after the scoreboard
  Ending ending = Run("LOCAL");
  EXPECT_TRUE(ending.ended);
  EXPECT_NE(HighScoreFile().find("\"No One\""), std::string::npos) << HighScoreFile();
  EXPECT_TRUE(dir.Exists("QLEXORG"));  // the rollover wrote the bulletins
  EXPECT_TRUE(dir.Exists("QLEXOR"));
  EXPECT_EQ(StoredPlaysToday(), " 0    ");  // a new player, nothing counted
}

TEST_F(ProgramFlow, AQuitRoundIsNotCounted) {
  WriteDoorFiles("3");
  keys.PressText(Rounds(1) + "11q\r");
  Ending ending = Run("LOCAL");
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(StoredPlaysToday(), " 1    ");
  EXPECT_EQ(StoredTotalPlays(), " 1  ");
}

TEST_F(ProgramFlow, TheGameScreen) {
  WriteDoorFiles();
  keys.Snapshot();
  keys.PressText("q\r");
  Run("LOCAL");
  ASSERT_EQ(keys.pictures.size(), 1u);
  const platform::SavedScreen& s = keys.pictures[0];
  EXPECT_EQ(platform::Trim(PictureRow(s, 2, 3, 78)), "Q-Lexor v1.4");
  EXPECT_EQ(PictureRow(s, 12, 55, 75), "1 - Letter in WORD #1");
  EXPECT_EQ(PictureRow(s, 19, 55, 69), "Q - Quit to BBS");
  EXPECT_NE(PictureRow(s, 12, 5, 15).find("Ltr"), std::string::npos);
  EXPECT_NE(PictureRow(s, 19, 2, 44).find("User Statistics"), std::string::npos);
  // The first letter dealt waits in the "Ltr" box, a capital on green.
  const platform::Cell letter = PictureCell(s, 14, 10);
  EXPECT_GE(letter.ch, 'A');
  EXPECT_LE(letter.ch, 'Z');
  EXPECT_EQ(platform::Background(letter.attr), 2);
  // The squares are blank blue; the rest of the screen is red.
  EXPECT_EQ(platform::Background(PictureCell(s, 7, 8).attr), 1);
  EXPECT_EQ(platform::Background(PictureCell(s, 22, 60).attr), 4);
}

TEST_F(ProgramFlow, SmallLetterKeysAndTheIdleTimeOut) {
  WriteDoorFiles();
  keys.PressText("d2d");  // discard, place on the top of word 2, discard
  Run("LOCAL");
  const platform::ScreenModel& s = console.screen();
  // Two discards on row 7 and a letter on the top of word 2.
  EXPECT_GE(s.At(7, 56).ch, 'A');
  EXPECT_GE(s.At(7, 58).ch, 'A');
  EXPECT_EQ(s.At(7, 60).ch, ' ');
  EXPECT_GE(s.At(7, 22).ch, 'A');
  // The notice where the key wait left the cursor.
  std::string row14;
  for (int c = 10; c <= 43; ++c) row14 += static_cast<char>(s.At(14, c).ch);
  EXPECT_EQ(row14, "Idle time out - - returning to BBS");
  EXPECT_EQ(StoredTotalPlays(), " 0  ");
}

// The idle notice is shown in the colours of the game's last text before
// the key wait ran out, and steady.
struct IdleCase {
  const char* name;
  const char* keys;
  std::uint8_t colours;  // of the notice's first cell
};

void PrintTo(const IdleCase& c, std::ostream* os) { *os << "keys \"" << c.keys << "\""; }

class IdleNotice : public ProgramFlow, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleNotice, TakesTheColoursOfTheLastText) {
  WriteDoorFiles();
  keys.PressText(GetParam().keys);
  EXPECT_TRUE(Run("LOCAL").ended);
  EXPECT_EQ(console.screen().At(14, 10).ch, 'I');
  EXPECT_EQ(console.screen().At(14, 10).attr, GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheKeys, IdleNotice,
    ::testing::Values(
        // The letter just dealt: colour 22, outside the palette, on green.
        IdleCase{"NoKey", "", platform::Attribute(15, 2)},
        // A placement deals the next letter after it.
        IdleCase{"APlacement", "1", platform::Attribute(15, 2)},
        // A redraw ends with the statistics panel: colour 16 on magenta.
        IdleCase{"ARedraw", "R", platform::Attribute(15, 5)},
        // A key that does nothing changes nothing.
        IdleCase{"ARedrawThenAKeyWithoutAction", "R5", platform::Attribute(15, 5)},
        // At the results: the blinking red on white of "To Continue".
        IdleCase{"AFullBoard", "1112233", platform::Attribute(4, 7)}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramFlow, AnEleventhDiscardIsRefused) {
  WriteDoorFiles();
  keys.PressText(std::string(11, 'D'));
  Run("LOCAL");
  const platform::ScreenModel& s = console.screen();
  for (int i = 1; i <= 10; ++i) EXPECT_GE(s.At(7, 2 * i + 54).ch, 'A') << i;
  // The eleventh place would be column 76: the box's side stays.
  EXPECT_EQ(s.At(7, 76).ch, 0xB3);
}

TEST_F(ProgramFlow, DailyLimit) {
  struct Case {
    const char* playsPerDay;
    std::string record;  // "" for a caller seen for the first time
    int roundsPlayed;
    const char* storedPlaysToday;
    const char* storedTotalPlays;
  };
  const std::string today = "240314", yesterday = "240313";
  const Case cases[] = {
      {"0", "", 0, " 0    ", " 0  "},
      {"0", PlayerRecordBytes("SysOp", " 4", yesterday, " 20", " 4", " 50"), 1, " 1    ", " 5  "},
      {"many", "", 0, " 0    ", " 0  "},
      {"many", PlayerRecordBytes("SysOp", " 1", yesterday, " 20", " 1", " 20"), 1, " 1    ",
       " 2  "},
      {"1", "", 1, " 1    ", " 1  "},
      {"3", "", 3, " 3    ", " 3  "},
      {"05", "", 5, " 5    ", " 5  "},
      {"3", PlayerRecordBytes("SysOp", " 3", today, " 20", " 3", " 50"), 0, " 3    ", " 3  "},
      {"3", PlayerRecordBytes("SysOp", " 3", yesterday, " 20", " 3", " 50"), 3, " 3    ",
       " 6  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("plays per day '") + c.playsPerDay + "', " +
                 (c.record.empty() ? "new player" : c.record.substr(20, 12)));
    std::remove(dir.File("QLEXOR.USR").c_str());
    if (!c.record.empty()) dir.Write("QLEXOR.USR", c.record);
    WriteDoorFiles(c.playsPerDay);
    keys.pictures.clear();
    keys.PressText(Rounds(c.roundsPlayed));
    keys.Snapshot();
    keys.PressText("\r\r");  // the refusal, then the scoreboard
    Ending ending = Run("LOCAL");
    EXPECT_TRUE(ending.ended);
    ASSERT_EQ(keys.pictures.size(), 1u);
    const platform::SavedScreen& s = keys.pictures[0];
    EXPECT_NE(PictureRow(s, 9).find("Sorry, no plays left today."), std::string::npos);
    const std::string only =
        std::string("Only ") + c.playsPerDay + " calls per day, try again tommorrow...";
    EXPECT_NE(PictureRow(s, 10).find(only), std::string::npos) << PictureRow(s, 10);
    EXPECT_EQ(StoredPlaysToday(), c.storedPlaysToday);
    EXPECT_EQ(StoredTotalPlays(), c.storedTotalPlays);
  }
}

TEST_F(ProgramFlow, TheRefusalBoxAndItsColours) {
  WriteDoorFiles("0");  // a caller without a record is refused at once
  keys.Snapshot();
  keys.PressText("\r\r");
  EXPECT_TRUE(Run("LOCAL").ended);
  ASSERT_EQ(keys.pictures.size(), 1u);
  const platform::SavedScreen& s = keys.pictures[0];
  // A single-line frame in white on brown from (8, 8) to (11, 72).
  EXPECT_EQ(PictureCell(s, 8, 8).ch, 0xDA);
  EXPECT_EQ(PictureCell(s, 11, 72).ch, 0xD9);
  EXPECT_EQ(PictureCell(s, 8, 8).attr, platform::Attribute(7, 6));
  EXPECT_EQ(PictureCell(s, 9, 10).attr, platform::Attribute(0, 6));
  const std::string sorry = "Sorry, no plays left today.";
  const std::string only = "Only 0 calls per day, try again tommorrow...";
  const std::size_t first = PictureRow(s, 9).find(sorry);
  const std::size_t second = PictureRow(s, 10).find(only);
  ASSERT_NE(first, std::string::npos) << PictureRow(s, 9);
  ASSERT_NE(second, std::string::npos) << PictureRow(s, 10);
  // Yellow on brown: the first line blinks, the second is steady.
  for (std::size_t i = 0; i < sorry.size(); ++i) {
    EXPECT_EQ(PictureCell(s, 9, static_cast<int>(first + i) + 1).attr,
              platform::Attribute(14, 6, true));
  }
  for (std::size_t i = 0; i < only.size(); ++i) {
    EXPECT_EQ(PictureCell(s, 10, static_cast<int>(second + i) + 1).attr,
              platform::Attribute(14, 6));
  }
  EXPECT_EQ(StoredTotalPlays(), " 0  ");
}

TEST_F(ProgramFlow, APathFollowedByLocalPlaysWithThatFile) {
  WriteDoorFiles();
  dir.Write("OTHER.CFG", "\r\nOther Board\r\nGrace\r\nHopper\r\n1\r\n0\r\n1\r\n");
  keys.PressText(Rounds(1));
  keys.Snapshot();
  keys.PressText("\r\r");
  Ending ending = Run(dir.File("other.cfg") + " LOCAL");
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(door.session.BbsName, "Other Board");
  ASSERT_EQ(keys.pictures.size(), 1u);  // the limit of 1 from OTHER.CFG
  EXPECT_NE(PictureRow(keys.pictures[0], 10).find("Only 1 calls per day"), std::string::npos);
}

TEST_F(ProgramFlow, LocalReadsTheBoardNameFromTheConfiguration) {
  WriteDoorFiles();
  keys.PressText("q\r");
  Run("LOCAL");
  EXPECT_EQ(door.session.BbsName, "Test Board");
  EXPECT_EQ(door.session.SysopFirstName, "Ada");
  EXPECT_TRUE(door.session.LocalMode);
}

TEST_F(ProgramFlow, AMissingConfigurationIsARunTimeError) {
  dir.Write("QLEXOR.Dic", "CAT\r\n");
  EXPECT_EQ(Run("LOCAL").errorCode, platform::errc::kFileNotFound);
}

// A failure that is not a run-time error of the door's own (here an
// allocation that fails) still ends the door through the error trap: logged
// as "Out of Memory", the program's exit code 0.
TEST_F(ProgramFlow, AFailedAllocationIsTrappedLoggedAndEndsWithExitCodeZero) {
  WriteDoorFiles();
  keys.FailNextRead();
  EXPECT_EQ(game::RunDoor(door, "LOCAL"), 0);
  const std::string log = dir.Read("GWERKS.ERR");
  EXPECT_EQ(log.rfind("Gatewerks: ERROR #  7  in Line 0  ON 03-14-2024 AT ", 0), 0u) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// The run-time errors keep their own number in the log.
TEST_F(ProgramFlow, ARunTimeErrorIsTrappedWithItsNumber) {
  dir.Write("QLEXOR.Dic", "CAT\r\n");
  EXPECT_EQ(game::RunDoor(door, "LOCAL"), 0);
  EXPECT_EQ(dir.Read("GWERKS.ERR").rfind("Gatewerks: ERROR #  53  in Line", 0), 0u);
}

// The board hangs the door up while another node holds the game's files,
// before the session is up: the door stops waiting, and the run comes back
// as a value, a session that never started. (In a child: the hang-up
// signal stays noted in the process.)
TEST_F(ProgramFlow, AHangUpWhileAnotherNodeHoldsTheFilesBeforeTheSessionIsAValue) {
  WriteDoorFiles();
  const int outcome = testsupport::ErrorInChild([&] {
    testsupport::OtherNodesLock otherNode(dir.File("QLEXOR.LCK"));
    if (!otherNode.held()) throw platform::RuntimeError(1);
    platform::InstallHangupHandlers();
    std::raise(SIGTERM);
    doorkit::SessionEnd end{};
    try {
      end = game::RunDoorProgram(door, "LOCAL");
    } catch (...) {
      throw platform::RuntimeError(3);
    }
    if (end != doorkit::SessionEnd::kNotStarted) throw platform::RuntimeError(2);
  });
  EXPECT_EQ(outcome, 0) << "1: no lock taken, 2: another end, 3: the run threw";
  EXPECT_FALSE(dir.Exists("GWERKS.ERR"));
}

// A wait the board's hang-up ended inside the session (another node's lock,
// met here in a key wait) comes back as the session's end: carrier lost.
TEST_F(ProgramFlow, AHangUpWhileWaitingInTheSessionEndsItAsALossOfCarrier) {
  WriteDoorFiles();
  keys.ThrowOnNextRead(std::make_exception_ptr(platform::HangupWhileWaiting()));
  EXPECT_EQ(game::RunDoorProgram(door, "LOCAL"), doorkit::SessionEnd::kCarrierLost);
}

// Whatever leaves a key wait in the middle of a game ends the door at its
// one top, each in its own way, and always with exit code 0: a fault
// through the error trap with its number and place (and its detail on a
// line of its own); the league's faults and the library's exceptions as
// error 5; a hang-up while waiting through the carrier-loss exit, with
// nothing logged.
struct StopCase {
  const char* name;
  std::exception_ptr error;
  const char* log;  // the error log, each line up to its time of day
  int row, column;  // where the local console says it
  const char* said;
};

class Stops : public gametest::ProgramFixture, public ::testing::WithParamInterface<StopCase> {
 protected:
  // The log's lines without their times of day.
  std::string LogWithoutTimes() {
    if (!dir.Exists("GWERKS.ERR")) return "";
    const std::string log = dir.Read("GWERKS.ERR");
    std::string kept;
    for (std::size_t at = 0; at < log.size();) {
      const std::size_t end = log.find("\r\n", at);
      const std::string line = log.substr(at, end - at);
      kept += line.substr(0, line.find(" AT ") + 4) + "|";
      at = end == std::string::npos ? log.size() : end + 2;
    }
    return kept;
  }
  std::string ConsoleText(int row, int column, std::size_t length) {
    std::string text;
    for (int c = column; c < column + static_cast<int>(length); ++c) {
      text += static_cast<char>(console.screen().At(row, c).ch);
    }
    return text;
  }
};

TEST_P(Stops, EndTheDoorAtItsTop) {
  const StopCase& c = GetParam();
  WriteDoorFiles();
  keys.ThrowOnNextRead(c.error);
  EXPECT_EQ(game::RunDoor(door, "LOCAL"), 0);
  EXPECT_EQ(LogWithoutTimes(), c.log);
  EXPECT_EQ(ConsoleText(c.row, c.column, std::string(c.said).size()), c.said);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFlow, Stops,
    ::testing::Values(
        StopCase{"RunTimeErrorWithItsPlaceAndDetail",
                 std::make_exception_ptr(platform::RuntimeError(70, 150, "QLEXOR.USR is read-only")),
                 "Gatewerks: ERROR #  70  in Line 150  ON 03-14-2024 AT |"
                 "Gatewerks: QLEXOR.USR is read-only ON 03-14-2024 AT |",
                 20, 20, "Permission denied"},
        StopCase{"LeagueFault", std::make_exception_ptr(league::LeagueError("no secret key")),
                 "Gatewerks: ERROR #  5  in Line 0  ON 03-14-2024 AT |", 20, 20,
                 "Illegal Function Call"},
        StopCase{"LibrarysException", std::make_exception_ptr(std::out_of_range("vector")),
                 "Gatewerks: ERROR #  5  in Line 0  ON 03-14-2024 AT |", 20, 20,
                 "Illegal Function Call"},
        StopCase{"HangUpWhileWaiting", std::make_exception_ptr(platform::HangupWhileWaiting()), "",
                 10, 20, "Carrier lost ..."}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
