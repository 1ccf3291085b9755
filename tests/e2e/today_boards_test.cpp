// The door handed its caller the ways today's boards do it, one whole
// session each with a real terminal emulator on the caller's side: standard
// I/O on a pseudo-terminal left cooked or on a socket, a socket the door
// inherits with and without telnet's rules, DOOR32.SYS in either case with
// either line end, callers on CP437 and on UTF-8 terminals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

struct Recipe {
  const char* name;
  DoorLine line;
  std::vector<std::string> arguments;  // after the program's name
  const char* dropFileName;            // as the board spells it
  const char* lineEnd;
  bool lastLineEnded;
  const char* commTypeAndHandle;       // DOOR32.SYS lines 1 and 2
  bool telnetClient;
  bool callerUtf8;
};

// The DOOR32.SYS a board writes for the caller, in its own spelling.
std::string Door32Sys(const Recipe& r) {
  const std::string type(r.commTypeAndHandle);
  const std::vector<std::string> lines = {type.substr(0, type.find(' ')), type.substr(type.find(' ') + 1),
                                          "38400", "A Board of Today", "12", "Ada Caller", "ada",
                                          "30", "60", "1", "1"};
  std::string text;
  for (const std::string& line : lines) text += line + r.lineEnd;
  if (!r.lastLineEnded) text.resize(text.size() - std::string(r.lineEnd).size());
  return text;
}

class TodaysBoards : public ::testing::TestWithParam<Recipe> {
 protected:
  TodaysBoards() {
    std::filesystem::create_directory(dir.File("node1"));
    // One configuration for every node: the board names the node's directory.
    testsupport::PrepareDoorDirectory(dir.path(), "%PCBDIR%/DOOR32.SYS");
  }
  testsupport::TempDir dir;
};

TEST_P(TodaysBoards, OneWholeSession) {
  const Recipe& r = GetParam();
  const std::string dropFile = Door32Sys(r);
  dir.Write(std::string("node1/") + r.dropFileName, dropFile);
  DoorRun door({.directory = dir.path(),
                .arguments = r.arguments,
                .line = r.line,
                .fakeTime = "2024-03-14 12:00:00",
                .environment = {{"PCBDIR", dir.File("node1")}},
                .telnetClient = r.telnetClient,
                .callerUtf8 = r.callerUtf8});
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  // The title's frame as the caller's terminal shows it: the PC's double
  // corner, whichever way its bytes came.
  EXPECT_TRUE(door.screen().HasCp437(1, 2, 0xd6)) << door.screen().Text();
  EXPECT_TRUE(door.screen().HasCp437(4, 79, 0xbd));
  if (r.callerUtf8) {
    EXPECT_EQ(door.screen().CellText(1, 2), U'\u2553');
  }

  testsupport::PlayRound(door);
  ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  door.Press("x");
  ASSERT_TRUE(testsupport::BoardReady(door));
  door.Press("S");  // the scoreboard, from its first row
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  EXPECT_NE(door.screen().RowText(2).find("Champion"), std::string::npos) << door.screen().Text();
  door.Press("\r");
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_NE(door.bytes().find("Thank you for using"), std::string::npos);
  EXPECT_EQ(dir.Read(std::string("node1/") + r.dropFileName), dropFile)
      << "a session of under a minute changes no line";
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, TodaysBoards,
    ::testing::Values(
        Recipe{"CookedTerminalUpperCaseCrLf", DoorLine::kStandardCooked, {"QLEXOR.CFG", "/FD"},
               "DOOR32.SYS", "\r\n", true, "2 0", false, false},
        Recipe{"CookedTerminalLowerCaseLfNoLastEnd", DoorLine::kStandardCooked,
               {"QLEXOR.CFG", "/FD"}, "door32.sys", "\n", false, "2 0", false, false},
        Recipe{"CookedTerminalBoardsOwnSocketOnLine2", DoorLine::kStandardCooked,
               {"QLEXOR.CFG", "/FD"}, "door32.sys", "\n", true, "2 7", false, false},
        Recipe{"StandardIoSocket", DoorLine::kStandardSocket, {"QLEXOR.CFG", "/FD"}, "door32.sys",
               "\n", false, "2 -1", false, false},
        Recipe{"StandardIoWithoutFd", DoorLine::kStandardSocket, {"QLEXOR.CFG"}, "Door32.Sys",
               "\r\n", true, "2 0", false, false},
        Recipe{"InheritedCleanSocket", DoorLine::kInheritedSocket, {"QLEXOR.CFG"}, "door32.sys",
               "\n", false, "2 9", false, false},
        Recipe{"InheritedRawTelnetSocket", DoorLine::kInheritedSocket, {"QLEXOR.CFG", "--telnet"},
               "DOOR32.SYS", "\r\n", true, "2 9", true, false},
        Recipe{"Utf8Caller", DoorLine::kStandardCooked, {"QLEXOR.CFG", "/FD", "--utf8"},
               "door32.sys", "\n", true, "2 0", false, true},
        Recipe{"Utf8CallerFoundByTheProbe", DoorLine::kStandardSocket,
               {"QLEXOR.CFG", "/FD", "--charset=auto"}, "door32.sys", "\n", true, "2 0", false, true},
        Recipe{"Cp437CallerFoundByTheProbe", DoorLine::kStandardSocket,
               {"QLEXOR.CFG", "/FD", "--charset=auto"}, "door32.sys", "\n", true, "2 0", false, false},
        Recipe{"Utf8CallerOnRawTelnet", DoorLine::kInheritedSocket,
               {"QLEXOR.CFG", "--telnet", "--utf8"}, "door32.sys", "\n", true, "2 9", true, true}),
    [](const ::testing::TestParamInfo<Recipe>& info) { return std::string(info.param.name); });

// A caller on a UTF-8 terminal sees the board cell for cell as the sysop's
// console shows it (the door's own picture of what a CP437 caller sees).
TEST(Utf8Caller, SeesTheSameScreenAsTheSysopsConsole) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  std::string doorSys = "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nAda Caller\r\n";
  for (int line = 11; line <= 52; ++line) doorSys += line == 19 ? "60\r\n" : line == 20 ? "GR\r\n" : "\r\n";
  dir.Write("DOOR.SYS", doorSys);
  DoorRun door({.directory = dir.path(),
                .arguments = {"QLEXOR.CFG", "--utf8"},
                .line = DoorLine::kSerialPort,
                .callerUtf8 = true,
                .sysopTerminal = true});
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  door.Press("1");
  ASSERT_TRUE(door.WaitFor([&] { return door.Letter(7, 8) != ' '; }));
  door.Settle(std::chrono::milliseconds(500));
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(door.screen().CellText(row, column), door.sysop().CellText(row, column))
          << "row " << row << " column " << column << "\ncaller:\n"
          << door.screen().Text() << "sysop:\n" << door.sysop().Text();
      ASSERT_EQ(door.screen().CellAttribute(row, column), door.sysop().CellAttribute(row, column))
          << "row " << row << " column " << column;
    }
  }
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER"));
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0);
}

}  // namespace
