// The real door program started by a board for a caller from a DOOR.SYS:
// on a serial port (a pseudo-terminal named by GATEWERKS_COM1), and with
// "/FD" on standard I/O as a socket or as a pseudo-terminal left cooked. The
// caller's side is a terminal emulator that answers the door's probe; the
// board gets its DOOR.SYS back.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dropfiles/text_drop_file.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

// The start of every session here: no minute passes during a short one.
constexpr const char* kStart = "2024-03-14 12:00:00";

// A caller's DOOR.SYS: 60 minutes left, colour graphics, on COM1.
std::vector<std::string> CallerLines() {
  return {"COM1:",       "38400",        "8",           "1",           "38400",
          "Y",           "N",            "Y",           "Y",           "Ada Caller",
          "Leeds",       "555-0100",     "555-0101",    "SECRET",      "20",
          "12",          "03/13/24",     "3600",        "60",          "GR",
          "24",          "N",            "1,2",         "1",           "12/31/99",
          "42",          "Z",            "3",           "9",           "0",
          "1000",        "01/02/80",     "C:\\BBS\\MAIN", "C:\\BBS\\GEN", "The Sysop",
          "Ada",         "00:00",        "Y",           "N",           "Y",
          "7",           "0",            "03/13/24",    "11:50",       "10:00",
          "99",          "0",            "120",         "450",         "",
          "4",           "17"};
}

// Files a rewrite might leave behind.
std::vector<std::string> TemporaryFiles(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos || name.find(".TMP") != std::string::npos) {
      found.push_back(name);
    }
  }
  return found;
}

class QlexorBbs : public ::testing::Test {
 protected:
  QlexorBbs() {
    std::filesystem::create_directory(dir.File("node1"));
    testsupport::PrepareDoorDirectory(dir.path(), DropFilePath());
  }
  std::string DropFilePath() const { return dir.File("node1/DOOR.SYS"); }
  void WriteDropFile(const std::vector<std::string>& lines) {
    dir.Write("node1/DOOR.SYS", platform::CrLfLines(lines));
  }
  std::vector<std::string> DropFileBack() const {
    return dropfiles::DropFileLines::FromText(dir.Read("node1/DOOR.SYS")).lines();
  }
  testsupport::DoorRunOptions Board(DoorLine line, const std::string& fakeTime = kStart) {
    testsupport::DoorRunOptions options{.directory = dir.path(), .line = line, .fakeTime = fakeTime};
    options.arguments = {"QLEXOR.CFG"};
    if (line != DoorLine::kSerialPort) options.arguments.push_back("/FD");
    return options;
  }
  // The caller's record in the player file: plays this month.
  std::string PlaysOf(const std::string& name) { return testsupport::PlaysOf(dir.path(), name); }

  testsupport::TempDir dir;
  std::set<std::string> dictionary = testsupport::ExampleDictionary();
};

struct LineCase {
  const char* name;
  DoorLine line;
};

class WholeSession : public QlexorBbs, public ::testing::WithParamInterface<LineCase> {};

// Probe, a whole round scored, the next round, a redraw, Q with the
// scoreboard, the farewell, and the board's file back.
TEST_P(WholeSession, RoundsThenQuitAndTheDropFileGoesBack) {
  WriteDropFile(CallerLines());
  DoorRun door(Board(GetParam().line));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  EXPECT_EQ(door.bytes().find("\x1b[6n"), 0u) << "the probe comes first";
  EXPECT_NE(door.screen().RowText(2).find("Q-Lexor v1.4"), std::string::npos);

  const std::string letters = testsupport::PlayRound(door);
  ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  const int total = testsupport::RoundTotal(letters, dictionary);
  EXPECT_EQ(door.Cells(10, 44, 48), (testsupport::NumberText(total) + "     ").substr(0, 5));
  EXPECT_EQ(PlaysOf("Ada Caller"), " 1  ");

  door.Press("x");  // the next round
  ASSERT_TRUE(door.WaitFor([&] { return door.screen().RowText(11).find("Press ENTER") == std::string::npos; }));
  ASSERT_TRUE(testsupport::BoardReady(door));
  const char dealt = door.Letter(14, 10);
  door.Press("R");
  ASSERT_TRUE(testsupport::BoardReady(door));
  EXPECT_EQ(door.Letter(14, 10), dealt) << "the redraw keeps the letter";

  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  EXPECT_NE(door.bytes().find("Ada Caller"), std::string::npos) << "the scoreboard names the player";
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_NE(door.bytes().find("Thank you for using"), std::string::npos);
  EXPECT_NE(door.bytes().find("The Lexicon Board"), std::string::npos);

  std::vector<std::string> expected = CallerLines();
  expected[16] = "03-13-24";
  EXPECT_EQ(DropFileBack(), expected);
  EXPECT_EQ(PlaysOf("Ada Caller"), " 1  ") << "the round left with Q is not counted";
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WholeSession,
    ::testing::Values(LineCase{"SerialPort", DoorLine::kSerialPort},
                      LineCase{"StandardIoSocket", DoorLine::kStandardSocket},
                      LineCase{"StandardIoCookedTerminal", DoorLine::kStandardCooked}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A terminal that never answers the probe, on a board that says it has no
// colour: the refusal in plain text, and nothing but the two probes is an
// escape sequence.
TEST_F(QlexorBbs, ACallerWithoutAnsiIsRefusedInPlainText) {
  std::vector<std::string> lines = CallerLines();
  lines[19] = "NG";
  WriteDropFile(lines);
  testsupport::DoorRunOptions options = Board(DoorLine::kStandardSocket);
  options.answersProbe = false;
  DoorRun door(options);
  ASSERT_TRUE(door.WaitFor([&] { return door.bytes().find("to Continue") != std::string::npos; }))
      << door.bytes();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0);
  const std::string& bytes = door.bytes();
  EXPECT_NE(bytes.find("Sorry, Q-Lexor requires ANSI graphic capabilities"), std::string::npos);
  EXPECT_NE(bytes.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 8), "\x1b[6n\x1b[6n");
  EXPECT_EQ(bytes.find('\x1b', 8), std::string::npos) << bytes;
}

struct HangUpCase {
  const char* name;
  DoorLine line;
  int signal;  // 0: the caller's end of the line closes
};

class CarrierLost : public QlexorBbs, public ::testing::WithParamInterface<HangUpCase> {};

// The caller goes away in the middle of a round: the door ends in order,
// the round is not counted, the board gets its file back and nothing
// temporary is left.
TEST_P(CarrierLost, MidRoundTheDoorEndsInOrder) {
  WriteDropFile(CallerLines());
  DoorRun door(Board(GetParam().line));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.Log();
  for (const char* key : {"1", "1"}) {
    const std::string before = door.bytes();
    door.Press(key);
    ASSERT_TRUE(door.WaitFor([&] { return door.bytes().size() > before.size(); }));
  }
  std::filesystem::remove(DropFilePath());
  if (GetParam().signal != 0) {
    door.Signal(GetParam().signal);
  } else {
    door.HangUp();
  }
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_EQ(DropFileBack().size(), 52u) << "the board's file is written back";
  EXPECT_EQ(PlaysOf("Ada Caller"), " 0  ");
  EXPECT_TRUE(TemporaryFiles(dir.path()).empty());
  EXPECT_EQ(door.bytes().find("Thank you for using"), std::string::npos) << "no farewell";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CarrierLost,
    ::testing::Values(HangUpCase{"SocketClosed", DoorLine::kStandardSocket, 0},
                      HangUpCase{"SerialLineClosed", DoorLine::kSerialPort, 0},
                      HangUpCase{"SerialHangUpSignal", DoorLine::kSerialPort, SIGHUP},
                      HangUpCase{"SocketTerminateSignal", DoorLine::kStandardSocket, SIGTERM},
                      HangUpCase{"SerialInterruptSignal", DoorLine::kSerialPort, SIGINT}),
    [](const ::testing::TestParamInfo<HangUpCase>& info) { return std::string(info.param.name); });

// Two minutes left at 12:00:45: at 12:01:00 one minute is left, and the
// door sends the caller back with the minute written on line 19.
TEST_F(QlexorBbs, TheCallersTimeRunsOutMidGame) {
  std::vector<std::string> lines = CallerLines();
  lines[17] = "120";
  lines[18] = "2";
  WriteDropFile(lines);
  DoorRun door(Board(DoorLine::kStandardSocket, "2024-03-14 12:00:45"));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.Log();
  door.Press("1");
  ASSERT_TRUE(door.WaitFor(
      [&] { return door.bytes().find("Sorry, but your time has expired!") != std::string::npos; },
      std::chrono::seconds(40)));
  EXPECT_EQ(door.Exit(), 0);
  const std::string& bytes = door.bytes();
  EXPECT_LT(bytes.find("Sorry, but your time has expired!"), bytes.find("Thank you for using"));
  const std::vector<std::string> back = DropFileBack();
  EXPECT_EQ(back[18], "1");
  EXPECT_EQ(back[17], "60");
}

// Files real boards wrote, each run with "/FD" (they name port 0, a local
// logon, which with "/FD" still has the person on standard I/O): a round,
// Q, the farewell, and every line back as the board wrote it.
TEST_F(QlexorBbs, EveryRealDoorSysServesACallerOnStandardIo) {
  struct Case {
    const char* file;
    const char* name;
    std::vector<std::pair<int, std::string>> normalised;  // line, as written back
  };
  const Case cases[] = {
      {"DOCEXAMPLE-gap-doorsys-52line.sys", "Rick Greer", {{17, "03-14-88"}}},
      {"cycon-odyssey-52line.sys", "CORPORAL CLEGG", {{17, "11-23-94"}}},
      {"edandd-31line-plus-comments.sys", "John Stephenson", {{17, "01-01-90"}}},
      {"mg-advent-lowercase-crlf-yyyy.sys", "Robbie Whiting", {}},
      {"space-ace-55line-mixed-eol.sys", "BEAN ZILLA", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string sample =
        platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) + "/DOOR.SYS/" + c.file);
    dir.Write("node1/DOOR.SYS", sample);
    {
      DoorRun door(Board(DoorLine::kStandardSocket));
      ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
      testsupport::PlayRound(door);
      ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
      door.Press("x");
      ASSERT_TRUE(testsupport::BoardReady(door));
      door.Press("Q");
      ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
      door.Press("\r");
      EXPECT_EQ(door.Exit(), 0) << door.Log();
      EXPECT_NE(door.bytes().find("Thank you for using"), std::string::npos);
    }
    std::vector<std::string> expected = dropfiles::DropFileLines::FromText(sample).lines();
    for (const auto& [line, text] : c.normalised) expected[static_cast<std::size_t>(line - 1)] = text;
    EXPECT_EQ(DropFileBack(), expected);
    EXPECT_EQ(PlaysOf(c.name), " 1  ");
  }
}

}  // namespace
