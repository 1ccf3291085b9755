// The real door given what careless boards and hostile callers leave in its
// files: a caller's name made of escape sequences, player files written
// before names were made safe, a Ctrl-Z inside a drop file's line, line ends
// of a lone CR, drop files too short to serve a caller, drop files and
// configuration that are no regular files, a name of a megabyte. The
// caller's terminal and the door's files see no escape sequence but the
// bulletin's colours; the board gets its file back as it wrote it, or
// untouched when the door could not read it whole.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

// The control bytes of a text other than CR, LF and the escape that opens
// one of the bulletin's colour codes (ESC "[1;3" digit ";40m").
std::string StrayControls(const std::string& text) {
  std::string stray;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\r' || byte == '\n') continue;
    if (byte == 0x1b && text.compare(at + 1, 4, "[1;3") == 0 &&
        text.compare(at + 6, 4, ";40m") == 0) {
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) stray += text[at];
  }
  return stray;
}

// A DOOR32.SYS of a caller on standard I/O with 60 minutes and level 30.
std::string Door32Sys(const std::string& name, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : {std::string("2"), std::string("0"), std::string("38400"),
                                  std::string("Board"), std::string("1"), name,
                                  std::string("ada"), std::string("30"), std::string("60"),
                                  std::string("1"), std::string("1")}) {
    text += line + end;
  }
  return text;
}

testsupport::DoorRunOptions OnStandardIo(const testsupport::TempDir& dir) {
  return {.directory = dir.path(),
          .arguments = {"QLEXOR.CFG", "/FD"},
          .line = DoorLine::kStandardSocket,
          .fakeTime = "2024-03-14 12:00:00"};
}

// One round, the scoreboard, and back to the board.
std::string PlayRoundThenScoreboardThenQuit(DoorRun& door) {
  const std::string letters = testsupport::PlayRound(door);
  EXPECT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  door.Press("x");
  EXPECT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  door.Press("S");
  EXPECT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  door.Press("Q");
  EXPECT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  return letters;
}

// A caller whose name writes the clipboard of every terminal that shows it,
// on a board whose player files an older door wrote with such names in them
// (the same player padded and unpadded in the best scores, a champion that
// sets a terminal's title, a player that clears the screen).
TEST(HostileNames, NoEscapeInANameReachesAFileOrATerminal) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
  const std::string dropFile = Door32Sys("Mal\x1b]52;c;aGk=\x07");
  dir.Write("DOOR32.SYS", dropFile);
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Eve\x1b]0;owned\x07\"\r\n500\r\n");
  dir.Write("QLEXOR.USR", testsupport::StoredPlayer("Eve\x1b[2J\x1b[H", 20, 3, 30));
  std::string best = "\"Player17            \",0,0\r\n\"Player17\",0,0\r\n"
                     "\"Eve\x1b]0;owned\x07\",0,0\r\n";
  for (int i = 0; i < 7; ++i) best += "\"\",0,0\r\n";
  dir.Write("QLEXOR.TOT", best);

  DoorRun door(OnStandardIo(dir));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  const std::string letters = PlayRoundThenScoreboardThenQuit(door);
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  const int total = testsupport::RoundTotal(letters, testsupport::ExampleDictionary());

  // The caller's terminal got the names, each control character a "?".
  EXPECT_EQ(door.bytes().find("\x1b]"), std::string::npos);
  EXPECT_NE(door.bytes().find("Mal?]52;c;aGk=?"), std::string::npos) << "the scoreboard";
  EXPECT_NE(door.bytes().find("Eve?]0;owned? with high points of 500"), std::string::npos);
  EXPECT_NE(door.bytes().find("Eve?[2J?[H"), std::string::npos);
  for (const char* file : {"QLEXORG", "QLEXOR", "QLEXOR.AVG", "QLEXOR.TOT"}) {
    EXPECT_EQ(StrayControls(dir.Read(file)), "") << file;
  }
  EXPECT_EQ(dir.Read("QLEXOR").find('\x1b'), std::string::npos);
  std::string expectedBest = "\"Mal?]52;c;aGk=?\"," + std::to_string(total) +
                             ",0\r\n\"Player17\",0,0\r\n\"Player17\",0,0\r\n"
                             "\"Eve?]0;owned?\",0,0\r\n";
  for (int i = 0; i < 6; ++i) expectedBest += "\"\",0,0\r\n";
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), expectedBest);
  EXPECT_NE(dir.Read("QLEXOR.AVG").find("\"Eve?[2J?[H          \",10,3\r\n"), std::string::npos);
  EXPECT_EQ(dir.Read("DOOR32.SYS"), dropFile) << "the board's file goes back as it wrote it";
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
}

// What a careless board leaves in a drop file that is still whole: a Ctrl-Z
// inside a line, blanks around values, lines ended by a lone CR, a Ctrl-Z
// after the last line. The caller is served with the minutes and the level
// the file gives, and a session under a minute gives the file back byte for
// byte.
struct Careless {
  const char* name;
  const char* fileName;
  std::string bytes;
};

std::string CarelessDoorSys() {
  std::vector<std::string> lines = {"COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N",
                                    "  Ada Caller ", "Lewis\x1aville", "555-0100", "555-0101",
                                    "SECRET", "30", "12", "03-13-24", "3600", "60", "GR"};
  lines.resize(52);
  lines[43] = "12:00";
  lines[51] = "7";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\x1a";
}

void PrintTo(const Careless& c, std::ostream* out) { *out << c.name; }

class CarelessBoards : public ::testing::TestWithParam<Careless> {};

TEST_P(CarelessBoards, AWholeFileGoesBackAsTheBoardWroteIt) {
  const Careless& c = GetParam();
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), c.fileName);
  dir.Write(c.fileName, c.bytes);
  DoorRun door(OnStandardIo(dir));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  testsupport::PlayRound(door);
  ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  door.Press("x");
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << "minutes were read";
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_EQ(dir.Read(c.fileName), c.bytes);
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
}

INSTANTIATE_TEST_SUITE_P(
    Files, CarelessBoards,
    ::testing::Values(
        Careless{"Door32SysWithCtrlZInTheNameAndLoneCrs", "DOOR32.SYS",
                 Door32Sys("Ada\x1aLovelace", "\r") + "\x1a"},
        Careless{"Door32SysWithANameOfBlanks", "DOOR32.SYS", Door32Sys("   ", "\n")},
        Careless{"DoorSysWithCtrlZInALine", "DOOR.SYS", CarelessDoorSys()}),
    [](const ::testing::TestParamInfo<Careless>& info) { return std::string(info.param.name); });

// A drop file that ends before the lines the door writes back into, or a
// path that names no regular file (a FIFO nobody writes, a link to an
// endless device), and configuration or dictionary that are FIFOs: the door
// ends at once with the error and its place in GWERKS.ERR, and a board's
// drop file stays as it was.
struct Unreadable {
  const char* name;
  std::function<void(const testsupport::TempDir&)> prepare;
  const char* logged;  // in GWERKS.ERR
};

// The file `name` of the door directory becomes a FIFO nobody writes.
std::function<void(const testsupport::TempDir&)> FifoFor(const char* name) {
  return [name](const testsupport::TempDir& dir) {
    std::filesystem::remove(dir.File(name));
    ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
  };
}

void PrintTo(const Unreadable& u, std::ostream* out) { *out << u.name; }

class UnreadableFiles : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableFiles, EndTheDoorAtOnceWithTheirError) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
  dir.Write("DOOR32.SYS", Door32Sys("Ada Caller"));
  GetParam().prepare(dir);
  const bool dropFileRegular = std::filesystem::is_regular_file(dir.File("DOOR32.SYS"));
  const std::string dropFile = dropFileRegular ? dir.Read("DOOR32.SYS") : "";
  DoorRun door(OnStandardIo(dir));
  EXPECT_EQ(door.Exit(std::chrono::seconds(30)), 0) << "the door still runs";
  EXPECT_NE(dir.Read("GWERKS.ERR").find(GetParam().logged), std::string::npos)
      << dir.Read("GWERKS.ERR");
  if (dropFileRegular) {
    EXPECT_EQ(dir.Read("DOOR32.SYS"), dropFile);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFiles,
    ::testing::Values(
        Unreadable{"EmptyDoor32Sys", [](const auto& dir) { dir.Write("DOOR32.SYS", ""); },
                   "ERROR #  62  in Line 32 "},
        Unreadable{"ThreeLineDoor32Sys",
                   [](const auto& dir) { dir.Write("DOOR32.SYS", "2\n0\n38400\n"); },
                   "ERROR #  62  in Line 32 "},
        Unreadable{"DoorSysCutShortByACtrlZ",
                   [](const auto& dir) {
                     testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
                     dir.Write("DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\n\x1a");
                   },
                   "ERROR #  62  in Line 30 "},
        Unreadable{"Door32SysAFifo", FifoFor("DOOR32.SYS"), "ERROR #  75  in Line 32 "},
        Unreadable{"Door32SysALinkToAnEndlessDevice",
                   [](const auto& dir) {
                     std::filesystem::remove(dir.File("DOOR32.SYS"));
                     std::filesystem::create_symlink("/dev/zero", dir.File("DOOR32.SYS"));
                   },
                   "ERROR #  75  in Line 32 "},
        Unreadable{"ConfigurationAFifo", FifoFor("QLEXOR.CFG"), "ERROR #  75 "},
        Unreadable{"DictionaryAFifo", FifoFor("QLEXOR.Dic"), "ERROR #  75 "}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// A name of a megabyte: the player file, the best scores and the champion
// hold its first 20 characters, the best scores in one form for both rounds.
TEST(LongNames, AMegabyteNameIsKeptAsTwentyCharactersInOneForm) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
  const std::string dropFile = Door32Sys(std::string(1 << 20, 'M'));
  dir.Write("DOOR32.SYS", dropFile);
  DoorRun door(OnStandardIo(dir));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  const std::set<std::string> dictionary = testsupport::ExampleDictionary();
  std::vector<int> totals;
  for (int round = 0; round < 2; ++round) {
    totals.push_back(testsupport::RoundTotal(testsupport::PlayRound(door), dictionary));
    ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
    door.Press("x");
    ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  }
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();

  const std::string name(20, 'M');
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(0, 20), name);
  EXPECT_EQ(dir.Read("QLEXOR.USR").size(), 100u);
  // The start-up's month rollover left ten empty lines; each round went in
  // above the first score it reached, the better one first.
  const int high = std::max(totals[0], totals[1]), low = std::min(totals[0], totals[1]);
  std::string best = "\"" + name + "\"," + std::to_string(high) + ",0\r\n" + "\"" + name + "\"," +
                     std::to_string(low) + ",0\r\n";
  for (int i = 0; i < 8; ++i) best += "\"\",0,0\r\n";
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), best);
  EXPECT_LT(dir.Read("QLEXOR.HI").size(), 40u);
  EXPECT_LT(dir.Read("QLEXORG").size(), 4096u);
  EXPECT_EQ(dir.Read("DOOR32.SYS"), dropFile);
}

}  // namespace
