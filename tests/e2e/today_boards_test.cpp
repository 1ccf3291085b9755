// The door handed its caller the ways today's boards do it, one whole
// session each with a real terminal emulator on the caller's side: standard
// I/O on a pseudo-terminal left cooked or on a socket, a socket the door
// inherits with and without telnet's rules, DOOR32.SYS in either case with
// either line end, callers on CP437 and on UTF-8 terminals; each board's
// DOOR32.SYS as it writes it; the caller's real name or handle as the
// player's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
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

// A drop file as a board writes it: each line ended the board's way, the
// last one with or without its end.
std::string BoardFile(const std::vector<std::string>& lines, const std::string& lineEnd,
                      bool lastLineEnded = true) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  if (!lastLineEnded) text.resize(text.size() - lineEnd.size());
  return text;
}

// The DOOR32.SYS a board writes for the caller, in its own spelling.
std::string Door32Sys(const Recipe& r) {
  const std::string type(r.commTypeAndHandle);
  const std::vector<std::string> lines = {type.substr(0, type.find(' ')), type.substr(type.find(' ') + 1),
                                          "38400", "A Board of Today", "12", "Ada Caller", "ada",
                                          "30", "60", "1", "1"};
  return BoardFile(lines, r.lineEnd, r.lastLineEnded);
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

// ---- Each board's DOOR32.SYS as the board writes it, the door started with
// and without /FD where the board allows both. The caller's terminal does
// not answer the probe, so the door goes by the file's emulation line.

struct BoardShape {
  const char* name;
  const char* commType;   // line 1
  const char* handle;     // line 2
  const char* bbsId;      // line 4
  const char* minutes;    // line 9
  const char* emulation;  // line 10
  const char* lineEnd;
  bool lastLineEnded;
  const char* nodeDirectory;  // under the test's directory
  const char* dropFileName;
  std::vector<std::string> options;  // after QLEXOR.CFG
  // Where the board puts the caller; the door must serve it there:
  // kStandardCooked standard I/O, kInheritedSocket the socket of line 2,
  // kSysopTerminal a game at the console, shown on the terminal it is on.
  DoorLine line;
  bool telnetClient;      // the caller's telnet reaches the door unchanged
  const char* minutesBack;  // line 9 after two minutes; nullptr: refused
};

// A failing case is named, not dumped.
void PrintTo(const BoardShape& b, std::ostream* out) { *out << b.name; }

std::string Door32Sys(const BoardShape& b, const char* minutes) {
  const std::vector<std::string> lines = {b.commType, b.handle,   "38400",     b.bbsId,
                                          "7",        "Ada Caller", "ada",     "20",
                                          minutes,    b.emulation, "1"};
  return BoardFile(lines, b.lineEnd, b.lastLineEnded);
}

class BoardShapes : public ::testing::TestWithParam<BoardShape> {
 protected:
  BoardShapes() { testsupport::PrepareDoorDirectory(dir.path(), "%PCBDIR%/DOOR32.SYS"); }
  testsupport::TempDir dir;
};

// The door comes up on the line the board gives and takes a key there; two
// and a half minutes later (the door renews its times on the half minute)
// the caller quits, and the board gets its file back with two minutes
// fewer, every other byte as the board wrote it.
TEST_P(BoardShapes, TheDoorServesTheLineAndGivesTheMinutesBack) {
  const BoardShape& b = GetParam();
  const std::string node = dir.File(b.nodeDirectory);
  std::filesystem::create_directories(node);
  const std::string dropFile = std::string(b.nodeDirectory) + "/" + b.dropFileName;
  dir.Write(dropFile, Door32Sys(b, b.minutes));
  std::vector<std::string> arguments = {"QLEXOR.CFG"};
  arguments.insert(arguments.end(), b.options.begin(), b.options.end());
  DoorRun door({.directory = dir.path(),
                .arguments = arguments,
                .line = b.line,
                .fakeTime = "2024-03-14 12:00:00",
                .movableClock = true,
                .answersProbe = false,
                .environment = {{"PCBDIR", node}},
                .telnetClient = b.telnetClient});
  if (b.minutesBack == nullptr) {
    ASSERT_TRUE(door.WaitFor([&] {
      return door.bytes().find("requires ANSI graphic capabilities") != std::string::npos;
    })) << door.bytes() << door.Log();
    door.Press("\r");
    EXPECT_EQ(door.Exit(), 0) << door.Log();
    EXPECT_EQ(dir.Read(dropFile), Door32Sys(b, b.minutes));
    return;
  }
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  // The sysop's status line is on the console only, never on a caller's line.
  const bool console = b.line == DoorLine::kSysopTerminal;
  EXPECT_EQ(door.screen().RowText(24).find("Ada Caller") != std::string::npos, console)
      << door.screen().Text();
  const char dealt = door.Letter(14, 10);
  door.Press("1");
  ASSERT_TRUE(door.WaitFor([&] { return door.Letter(7, 8) == dealt; })) << door.screen().Text();
  // The clock stays on the half minute, so that the door's next key wait
  // renews the times, however long it takes to come to it.
  door.StopClockAt("2024-03-14 12:02:30");
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_EQ(dir.Read(dropFile), Door32Sys(b, b.minutesBack));
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
}

const std::vector<std::string> kFd = {"/FD"};
const std::vector<std::string> kNone = {};

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardShapes,
    ::testing::Values(
        // Synchronet, I/O method Standard: comm type 0 and handle -1 (no
        // socket), the program on a pseudo-terminal. Without /FD the file
        // says a local logon: a game at the console.
        BoardShape{"SynchronetStandard", "0", "-1", "Synchronet BBS for Linux Version 3.21a", "60",
                   "1", "\n", true, "sbbs/node1", "DOOR32.SYS", kFd, DoorLine::kStandardCooked,
                   false, "58"},
        BoardShape{"SynchronetStandardWithoutFdIsTheConsole", "0", "-1",
                   "Synchronet BBS for Linux Version 3.21a", "60", "1", "\n", true, "sbbs/node1",
                   "DOOR32.SYS", kNone, DoorLine::kSysopTerminal, false, "58"},
        // Synchronet, I/O method Socket: a pass-through socket on which the
        // board speaks telnet itself; standard I/O is /dev/null.
        BoardShape{"SynchronetSocket", "2", "9", "Synchronet BBS for Linux Version 3.21a", "60",
                   "1", "\n", true, "sbbs/node1", "door32.sys", kNone, DoorLine::kInheritedSocket,
                   false, "58"},
        // Mystic: comm type 2, handle 0, the node's pseudo-terminal.
        BoardShape{"Mystic", "2", "0", "Mystic BBS v1.12 A48", "60", "1", "\n", false,
                   "mystic/temp1", "door32.sys", kFd, DoorLine::kStandardCooked, false, "58"},
        BoardShape{"MysticWithoutFd", "2", "0", "Mystic BBS v1.12 A48", "60", "1", "\n", false,
                   "mystic/temp1", "door32.sys", kNone, DoorLine::kStandardCooked, false, "58"},
        // ENiGMA: comm type 2, handle -1, CR LF, its fixed 546 minutes, the
        // drop-file directory under an installation path with a blank.
        BoardShape{"Enigma", "2", "-1", "ENiGMA Test Board", "546", "1", "\r\n", true,
                   "enigma bbs/drop/node1", "DOOR32.SYS", kFd, DoorLine::kStandardCooked, false,
                   "544"},
        BoardShape{"EnigmaWithoutFd", "2", "-1", "ENiGMA Test Board", "546", "1", "\r\n", true,
                   "enigma bbs/drop/node1", "DOOR32.SYS", kNone, DoorLine::kStandardCooked, false,
                   "544"},
        // Magicka: comm type 2 and its own telnet socket, CR LF. With stdio
        // the door is on a pseudo-terminal and must leave that socket alone;
        // without, the door is run with the raw telnet socket.
        BoardShape{"Magicka", "2", "7", "Magicka 0.14", "60", "1", "\r\n", true, "magicka/node1",
                   "door32.sys", kFd, DoorLine::kStandardCooked, false, "58"},
        BoardShape{"MagickaRawSocket", "2", "9", "Magicka 0.14", "60", "1", "\r\n", true,
                   "magicka/node1", "door32.sys", {"--telnet"}, DoorLine::kInheritedSocket, true,
                   "58"},
        // Maximus NG: comm type 2, the session socket, the word ANSI; its
        // bridge copies the telnet commands through to the door.
        BoardShape{"MaximusNg", "2", "9", "Maximus NG", "60", "ANSI", "\n", true,
                   "maximus/temp/node01", "door32.sys", {"/FD", "--telnet"},
                   DoorLine::kStandardCooked, true, "58"},
        BoardShape{"MaximusNgSocket", "2", "9", "Maximus NG", "60", "ANSI", "\n", true,
                   "maximus/temp/node01", "door32.sys", {"--telnet"}, DoorLine::kInheritedSocket,
                   true, "58"},
        BoardShape{"MaximusNgAsciiCallerIsRefused", "2", "9", "Maximus NG", "60", "ASCII", "\n",
                   true, "maximus/temp/node01", "door32.sys", {"/FD", "--telnet"},
                   DoorLine::kStandardCooked, true, nullptr},
        // WWIV on Unix: comm type 0, and the time left in seconds on line 9,
        // which the door, as the format says, takes for minutes.
        BoardShape{"Wwiv", "0", "0", "WWIV 5.9", "3600", "1", "\n", true, "wwiv/e/1/temp",
                   "door32.sys", kFd, DoorLine::kStandardCooked, false, "3598"},
        BoardShape{"WwivWithoutFdIsTheConsole", "0", "0", "WWIV 5.9", "3600", "1", "\n", true,
                   "wwiv/e/1/temp", "door32.sys", kNone, DoorLine::kSysopTerminal, false, "3598"}),
    [](const ::testing::TestParamInfo<BoardShape>& info) { return std::string(info.param.name); });

// ---- The player's name: the real name the drop file gives, or with --alias
// the caller's handle from it (the real name where it has none). The name is
// the player's in the player file, on the scoreboard and in the bulletins;
// the drop file goes back as the board wrote it.

struct NameCase {
  const char* name;
  const char* dropFileName;
  std::string dropFile;
  bool alias;              // --alias given
  const char* playerName;  // the name the game knows
  const char* otherName;   // the caller's other name, nowhere in the game's files
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

std::string Door32SysOf(const char* handle) {
  return BoardFile({"2", "-1", "38400", "A Board of Today", "12", "Grace Hopper", handle, "30",
                    "60", "1", "1"},
                   "\n");
}

// A DOOR.SYS of 52 lines: the real name on line 10, the handle on line 36,
// the time of the call on line 44.
std::string DoorSysOf(const char* handle) {
  std::vector<std::string> lines(52);
  lines[1 - 1] = "COM0:";
  lines[10 - 1] = "Grace Hopper";
  lines[19 - 1] = "60";
  lines[20 - 1] = "GR";
  lines[36 - 1] = handle;
  lines[44 - 1] = "11:50";
  return BoardFile(lines, "\r\n");
}

class PlayersName : public ::testing::TestWithParam<NameCase> {
 protected:
  PlayersName() {
    const std::string dropFileLine = std::string("%PCBDIR%/") + GetParam().dropFileName;
    testsupport::PrepareDoorDirectory(dir.path(), dropFileLine);
  }
  testsupport::TempDir dir;
};

TEST_P(PlayersName, IsTheOneOnTheScoreboardAndInThePlayerFile) {
  const NameCase& c = GetParam();
  std::filesystem::create_directory(dir.File("node1"));
  const std::string dropFile = std::string("node1/") + c.dropFileName;
  dir.Write(dropFile, c.dropFile);
  std::vector<std::string> arguments = {"QLEXOR.CFG", "/FD"};
  if (c.alias) arguments.push_back("--alias");
  DoorRun door({.directory = dir.path(),
                .arguments = arguments,
                .line = DoorLine::kStandardSocket,
                .fakeTime = "2024-03-14 12:00:00",
                .environment = {{"PCBDIR", dir.File("node1")}}});
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  testsupport::PlayRound(door);
  ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  door.Press("x");
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  door.Press("Q");  // the scoreboard on the way out
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  EXPECT_NE(door.screen().Text().find(c.playerName), std::string::npos) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();

  EXPECT_EQ(testsupport::PlaysOf(dir.path(), c.playerName), " 1  ");
  EXPECT_EQ(testsupport::PlaysOf(dir.path(), c.otherName), "no record");
  for (const char* bulletin : {"QLEXOR", "QLEXORG"}) {
    const std::string text = dir.Read(bulletin);
    EXPECT_NE(text.find(c.playerName), std::string::npos) << bulletin << "\n" << text;
    EXPECT_EQ(text.find(c.otherName), std::string::npos) << bulletin << "\n" << text;
  }
  EXPECT_EQ(dir.Read(dropFile), c.dropFile);
}

INSTANTIATE_TEST_SUITE_P(
    DropFiles, PlayersName,
    ::testing::Values(
        NameCase{"Door32SysRealName", "DOOR32.SYS", Door32SysOf("Amazing Grace"), false,
                 "Grace Hopper", "Amazing Grace"},
        NameCase{"Door32SysHandle", "DOOR32.SYS", Door32SysOf("Amazing Grace"), true,
                 "Amazing Grace", "Grace Hopper"},
        NameCase{"Door32SysNoHandle", "DOOR32.SYS", Door32SysOf(""), true, "Grace Hopper",
                 "Amazing Grace"},
        NameCase{"DoorSysHandle", "DOOR.SYS", DoorSysOf("Amazing Grace"), true, "Amazing Grace",
                 "Grace Hopper"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A caller on a UTF-8 terminal sees the board cell for cell as the sysop's
// console shows it (the door's own picture of what a CP437 caller sees).
TEST(Utf8Caller, SeesTheSameScreenAsTheSysopsConsole) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("DOOR.SYS", testsupport::SerialDoorSys(60));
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
