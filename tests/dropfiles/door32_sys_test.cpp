// DOOR32.SYS: the eleven lines of today's boards read into the session, and
// the file given back with the minutes left, every other line and the
// board's own line ends as read; the real files boards wrote.
#include "dropfiles/door32_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/whole_file.h"
#include "support/temp_dir.h"

namespace {

using dropfiles::DoorSession;

constexpr platform::LocalTime kStart{2024, 3, 14, 12, 0, 0, 0.0};

std::string Sample(const std::string& name) {
  return platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) + "/DOOR32.SYS/" + name);
}

class Door32SysTest : public ::testing::Test {
 protected:
  DoorSession Read(const std::string& bytes, const std::string& name = "DOOR32.SYS") {
    dir.Write(name, bytes);
    DoorSession session;
    session.DropFilePath = dir.File("DOOR32.SYS");
    session.DoorStartMinute = 12 * 60;
    dropfiles::ReadDoor32Sys(session, {.clock = clock,
                                       .environment = [](std::string_view) { return std::string(); },
                                       .dropFileNotice = [this] { ++notices; }});
    Spend(session, 0);
    return session;
  }
  void Spend(DoorSession& session, int minutes) {
    platform::LocalTime now = kStart;
    now.minute += minutes;
    dropfiles::UpdateTimes(session, now);
  }
  std::string WriteBack(DoorSession& session) {
    dropfiles::WriteDoor32Sys(session, kStart);
    return platform::ReadWholeFile(session.DropFilePath);
  }

  testsupport::TempDir dir;
  platform::ManualClock clock{kStart};
  int notices = 0;
};

TEST_F(Door32SysTest, EveryLineOfATelnetCaller) {
  const DoorSession s = Read(Sample("ec2game-talisman.sys"));
  EXPECT_EQ(s.DropFileType, dropfiles::DropFileType::kDoor32Sys);
  EXPECT_EQ(s.CommType, 2);
  EXPECT_EQ(s.CommHandle, 8);
  EXPECT_EQ(s.ConnectSpeed, "38400");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.DropFileAsRead.Line(4), "Talisman v0.37-dev");  // kept for the write-back
  EXPECT_EQ(s.DropFileAsRead.Line(5), "1");
  EXPECT_EQ(s.UserName, "Mason Green");
  EXPECT_EQ(s.UserAlias, "Zzzzrrr");
  EXPECT_EQ(s.SecurityLevel, 100);
  EXPECT_EQ(s.TimeLeftAtEntry, 90);
  EXPECT_TRUE(s.AnsiTerminal);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.Node, 1);  // the file says 0: nodes count from 1
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_EQ(s.LogonMinute, 720);
  EXPECT_EQ(s.LastDateOn, "03-14-24");
  EXPECT_TRUE(dropfiles::HasInheritedHandle(s));
}

TEST_F(Door32SysTest, CommTypesAndHandles) {
  struct Case {
    const char* name;
    const char* lines12;  // lines 1 and 2
    const char* emulation;
    bool local, inherited, ansi;
  };
  const Case cases[] = {
      {"LocalLogon", "0\n0\n", "1", true, false, true},
      {"SerialWithAHandle", "1\n5\n", "1", false, true, true},
      {"TelnetSocket", "2\n1234\n", "1", false, true, true},
      {"TelnetOnStandardIo", "2\n0\n", "1", false, false, true},
      {"AsciiTerminal", "2\n7\n", "0", false, true, false},
      {"AvatarTerminalTakesAnsi", "2\n7\n", "2", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = std::string(c.lines12) + "38400\nBoard\n1\nAda\nada\n10\n60\n" +
                              c.emulation + "\n3\n";
    const DoorSession s = Read(bytes);
    EXPECT_EQ(s.LocalMode, c.local);
    EXPECT_EQ(s.ConnectSpeed == "LOCAL", c.local);
    EXPECT_EQ(dropfiles::HasInheritedHandle(s), c.inherited);
    EXPECT_EQ(s.AnsiTerminal, c.ansi);
    EXPECT_EQ(s.ColourAllowed, c.ansi);
    EXPECT_EQ(s.Node, 3);
  }
}

// Line 10 as boards write it: the number of the format, or its name (the
// word ANSI from Maximus NG); either goes back as the board wrote it.
TEST_F(Door32SysTest, EmulationNumbersAndWords) {
  struct Case {
    const char* line10;
    bool ansi;
  };
  const Case cases[] = {
      {"0", false},     {"1", true},       {"2", true},      {"3", true},     {"4", true},
      {"ASCII", false}, {"ascii", false},  {"ANSI", true},   {"ansi", true},  {"Ansi", true},
      {"AVATAR", true}, {"Avatar", true},  {"RIP", true},    {"rip", true},   {"", false},
      {"VT100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line10);
    const std::string bytes =
        std::string("2\n9\n38400\nBoard\n1\nAda\nada\n10\n60\n") + c.line10 + "\n1\n";
    DoorSession s = Read(bytes);
    EXPECT_EQ(s.AnsiTerminal, c.ansi);
    EXPECT_EQ(s.ColourAllowed, c.ansi);
    EXPECT_EQ(WriteBack(s), bytes);
  }
}

TEST_F(Door32SysTest, AMissingFileIsShownAndIsError53) {
  DoorSession session;
  session.DropFilePath = dir.File("DOOR32.SYS");
  try {
    dropfiles::ReadDoor32Sys(session, {.clock = clock, .dropFileNotice = [this] { ++notices; }});
    FAIL() << "read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kFileNotFound);
    EXPECT_EQ(error.location(), dropfiles::location::kDoor32Sys);
  }
  EXPECT_EQ(notices, 1);
}

// The board's own bytes: LF line ends, no end after the last line, as read.
TEST_F(Door32SysTest, MinutesLeftGoBackInTheBoardsOwnForm) {
  DoorSession s = Read(Sample("mg-advent-test.sys"), "door32.sys");
  Spend(s, 7);
  s.SecurityLevel = 255;  // unchanged
  EXPECT_EQ(WriteBack(s),
            "2\n1234\n38400\nTalisman v2.00\n1\nJohn Smith\nJohnS\n255\n53\n1\n1");
  DoorSession crlf = Read("2\r\n9\r\n38400\r\nBoard\r\n1\r\nAda\r\nada\r\n10\r\n60\r\n1\r\n1\r\n");
  crlf.SecurityLevel = 20;
  Spend(crlf, 1);
  EXPECT_EQ(WriteBack(crlf), "2\r\n9\r\n38400\r\nBoard\r\n1\r\nAda\r\nada\r\n20\r\n59\r\n1\r\n1\r\n");
}

// A Ctrl-Z in the caller's name is a character of the name, not the end of
// the file: the alias, the security level and the minutes after it are
// read, and the file goes back whole.
TEST_F(Door32SysTest, ACtrlZInTheNameIsPartOfTheName) {
  const std::string board =
      "2\r\n9\r\n38400\r\nBoard\r\n1\r\nAda\x1aLovelace\r\nada\r\n30\r\n60\r\n1\r\n1\r\n";
  DoorSession s = Read(board);
  EXPECT_EQ(s.UserName, "Ada\x1aLovelace");
  EXPECT_EQ(s.UserAlias, "ada");
  EXPECT_EQ(s.SecurityLevel, 30);
  EXPECT_EQ(s.TimeLeftAtEntry, 60);
  Spend(s, 1);
  EXPECT_EQ(WriteBack(s),
            "2\r\n9\r\n38400\r\nBoard\r\n1\r\nAda\x1aLovelace\r\nada\r\n30\r\n59\r\n1\r\n1\r\n");
}

// An empty or three-line DOOR32.SYS names no caller the door could serve
// and give back: it is not read, and the board's file stays as it was.
TEST_F(Door32SysTest, AFileWithoutTheMinutesLeftIsNotRead) {
  for (const std::string& board : {std::string(), std::string("2\r\n9\r\n38400\r\n"),
                                   std::string("2\n9\n38400\nBoard\n1\nAda\nada\n30\n")}) {
    notices = 0;
    try {
      Read(board);
      ADD_FAILURE() << "read: " << board;
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), platform::errc::kInputPastEnd);
      EXPECT_EQ(error.location(), dropfiles::location::kDoor32Sys);
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(dir.Read("DOOR32.SYS"), board);
  }
}

TEST_F(Door32SysTest, RealFilesComeBackAsTheBoardWroteThem) {
  for (const char* name : {"ec2game-talisman.sys", "ghostnet-app-example.sys",
                           "mg-advent-test.sys", "toilet-redux-talisman.sys"}) {
    SCOPED_TRACE(name);
    const std::string sample = Sample(name);
    DoorSession s = Read(sample);
    EXPECT_EQ(WriteBack(s), sample);
  }
}

}  // namespace
