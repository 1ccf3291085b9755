/*
 * Tests the door's start-up: splitting the command line into the configuration path, an IRQ and
 * the standard-I/O switch, choosing a drop file kind from the end of a path, replacing environment
 * names, reading the configuration's session lines, and running StartDoorWith end to end on files
 * written into a temporary directory. Every test works through the DoorFixture's door, console,
 * line and clock. The Start helper ends the session whenever start-up returns a SessionEnd, so the
 * tests can then check screens, caller bytes and the GWERKS.ERR log.
 */
#include "doorkit/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "doorkit/exit.h"
#include "doorkit/terminal_probe.h"
#include "dropfiles/drop_file_kinds.h"
#include "platform/error.h"
#include "platform/text_lines.h"
#include "support/door_fixture.h"
#include "support/memory_line.h"
#include "support/temp_dir.h"

namespace {

using dropfiles::DropFileType;

// The map is captured by value, so the lookup outlives the temporary argument. A name not in the
// map reads as an empty string, which these tests treat as an unset variable.
doorkit::Environment EnvironmentOf(std::map<std::string, std::string> values) {
  return [values](std::string_view name) {
    auto it = values.find(std::string(name));
    return it == values.end() ? std::string() : it->second;
  };
}

class StartUp : public testsupport::DoorFixture {
 protected:
  // The working directory moves into the temporary directory, so relative names such as QLEXOR.CFG
  // and GWERKS.ERR resolve there. dir is declared before here, so it is constructed first and its
  // path exists when here uses it.
  StartUp() : here(dir.path()) {}
  // Runs the start-up, and when it ends the session, ends it as the door
  // program does at its top; true when it ended it.
  bool Start(const std::string& commandLine, const doorkit::Environment& environment) {
    door.startUp.CommandLine = commandLine;
    const std::optional<doorkit::SessionEnd> end =
        doorkit::StartDoorWith(door, &config, environment);
    // The session is ended before checks run, so any end message and log line are already written.
    if (end) doorkit::EndSession(door, *end);
    return end.has_value();
  }
  std::string Screen() {
    std::string text;
    // Only rows 1 to 23, the session window, are read. Rows 24 and 25 belong to the status line
    // and would add text that start-up did not write.
    for (int row = 1; row <= 23; ++row) text += RowText(row) + "\n";
    return text;
  }
  testsupport::TempDir dir;
  testsupport::ChangeDirectory here;
  // Empty configuration text handed to StartDoorWith. The LOCAL test checks that start-up leaves
  // it unread.
  platform::TextLines config{""};
};

TEST_F(StartUp, CommandLineValues) {
  struct Case {
    const char* line;
    const char* irqVariable;
    const char* tail;
    int irq;
    bool fossil;
  };
  // Worked cases: " /05" gives IRQ 5 and "/FD" sets StandardIoLine instead. "/%IRQ%" is replaced
  // from the environment to give 7, but %IRQ% with no slash is ignored. With no slash at all, the
  // first two characters give the IRQ, as "12*" gives 12. The tail is the text before the switch.
  const Case cases[] = {
      {"C:\\QL\\QLEXOR.CFG /05", "", "C:\\QL\\QLEXOR.CFG", 5, false},
      {"C:\\QL\\QLEXOR.CFG /FD", "", "C:\\QL\\QLEXOR.CFG", 0, true},
      {"C:\\QL\\QLEXOR.CFG %IRQ%", "7", "C:\\QL\\QLEXOR.CFG", 0, false},  // no "/": ignored
      {"C:\\QL\\QLEXOR.CFG /%IRQ%", "7", "C:\\QL\\QLEXOR.CFG", 7, false},
      {"QLEXOR.CFG", "", "QLEXOR.CFG", 0, false},
      {"LOCAL", "", "LOCAL", 0, false},
      // Only the word counts: a Linux path holding the letters is a path.
      {"/SRV/FD/QLEXOR.CFG", "", "/SRV/FD/QLEXOR.CFG", 0, false},
      {"12*", "", "12*", 12, false},  // no "/": the first two characters
  };
  for (const Case& c : cases) {
    // IrqNumber is reset on each pass, so an IRQ from the previous case cannot carry over into a
    // case that expects 0.
    door.startUp.IrqNumber = 0;
    door.startUp.CommandLine = c.line;
    doorkit::ReadCommandLine(door.startUp, EnvironmentOf({{"IRQ", c.irqVariable}}));
    EXPECT_EQ(door.startUp.CommandTail, c.tail) << c.line;
    EXPECT_EQ(door.startUp.IrqNumber, c.irq) << c.line;
    EXPECT_EQ(door.startUp.StandardIoLine, c.fossil) << c.line;
  }
}

TEST_F(StartUp, DropFileChoiceByTheEndOfThePath) {
  struct Case {
    const char* path;
    DropFileType choice;
  };
  // Only the final name in the path decides the kind, whatever its case or separator: door.sys and
  // DORINFO1.DEF both match. An unknown name and the empty path give a null kind, which the loop
  // reads as kNone.
  const Case cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", DropFileType::kPcboardSys},
      {"C:\\PCB\\USERS.SYS", DropFileType::kUsersSys},
      {"/bbs/node1/door.sys", DropFileType::kDoorSys},
      {"C:\\WC\\CALLINFO.BBS", DropFileType::kCallInfo},
      {"C:\\RA\\DORINFO1.DEF", DropFileType::kDorinfo},
      {"C:\\SF\\SFDOORS.DAT", DropFileType::kSfDoors},
      {"C:\\WC\\USERINFO.DAT", DropFileType::kUserInfo},
      {"C:\\GT\\GTUSER.BBS", DropFileType::kGtUser},
      {"C:\\TB\\TRIBBS.SYS", DropFileType::kTriBbs},
      {"/bbs/temp/1/door32.sys", DropFileType::kDoor32Sys},
      {"C:\\BBS\\CHAIN.TXT", DropFileType::kNone},
      {"", DropFileType::kNone},
  };
  for (const Case& c : cases) {
    const dropfiles::DropFileKind* kind = dropfiles::KindForPath(c.path);
    EXPECT_EQ(kind ? kind->type : DropFileType::kNone, c.choice) << c.path;
  }
}

TEST_F(StartUp, EnvironmentNamesInTheDropFilePath) {
  // Names are replaced anywhere in the text, and several may sit side by side.
  const auto environment = EnvironmentOf(
      {{"PCBDRIVE", "D:"}, {"PCBDIR", "\\PCB\\"}, {"PCBNODE", "3"}, {"WCNODEID", "2"}});
  EXPECT_EQ(doorkit::ReplaceEnvironmentNames("%PCBDIR%PCBOARD.SYS", environment),
            "\\PCB\\PCBOARD.SYS");
  EXPECT_EQ(doorkit::ReplaceEnvironmentNames("%PCBDRIVE%%PCBDIR%NODE%PCBNODE%\\DOOR.SYS",
                                             environment),
            "D:\\PCB\\NODE3\\DOOR.SYS");
  EXPECT_EQ(doorkit::ReplaceEnvironmentNames("C:\\WC\\%WCNODEID%\\CALLINFO.BBS", environment),
            "C:\\WC\\2\\CALLINFO.BBS");
  // Only the first occurrence; an unset variable gives nothing.
  EXPECT_EQ(doorkit::ReplaceEnvironmentNames("%PCBNODE%%PCBNODE%", environment), "3%PCBNODE%");
  EXPECT_EQ(doorkit::ReplaceEnvironmentNames("%PCBDIR%DOOR.SYS", EnvironmentOf({})),
            "DOOR.SYS");
}

TEST_F(StartUp, SessionLinesOfTheConfigurationFile) {
  platform::TextLines lines(
      "  %pcbdir%pcboard.sys  \r\n  Lexicon BBS  \r\n Ada \r\n Lovelace \r\n5\r\n0\r\n1\r\n");
  doorkit::ReadSessionConfigLines(door.session, lines, EnvironmentOf({{"PCBDIR", "C:\\PCB\\"}}));
  EXPECT_EQ(door.session.DropFilePath, "C:\\PCB\\PCBOARD.SYS");
  EXPECT_EQ(door.session.BbsName, "Lexicon BBS");
  EXPECT_EQ(door.session.SysopFirstName, "Ada");
  EXPECT_EQ(door.session.SysopLastName, "Lovelace");
  EXPECT_EQ(lines.ReadLine(), "5");  // left after line 4 for the game
}

TEST_F(StartUp, LocalOpensNoFileAndReadsNoDropFile) {
  // With LOCAL as the whole tail, start-up carries on into a sysop session on the console. It
  // reads no configuration text and no drop file.
  EXPECT_FALSE(Start("LOCAL", EnvironmentOf({})));
  EXPECT_TRUE(door.session.LocalMode);
  EXPECT_EQ(door.session.UserName, "SysOp");
  EXPECT_EQ(door.session.BbsName, "Local");
  EXPECT_TRUE(door.startUp.SessionStarted);
  EXPECT_TRUE(config.AtEnd());
  EXPECT_EQ(door.session.DropFileType, dropfiles::DropFileType::kNone);
  // A local session probes as an ANSI terminal.
  doorkit::ProbeTerminal(door);
  EXPECT_TRUE(door.session.AnsiTerminal);
}

TEST_F(StartUp, NoConfigurationFileNamed) {
  // An empty command line ends the session at once. The message is 41 characters and fills columns
  // 20 to 60 of row 20.
  EXPECT_TRUE(Start("", EnvironmentOf({})));
  EXPECT_NE(Screen().find("No Configuration file has been specified!"), std::string::npos)
      << Screen();
  EXPECT_EQ(RowText(20, 20, 60), "No Configuration file has been specified!");
}

TEST_F(StartUp, AMissingConfigurationFileIsARunTimeError) {
  // A configuration file that cannot be opened is thrown as a RuntimeError with kFileNotFound
  // instead of being returned as a session end.
  try {
    Start("NOWHERE.CFG", EnvironmentOf({}));
    FAIL() << "a missing file was opened";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kFileNotFound);
  }
}

// Said on the local console, logged, and told to a caller who is on
// standard input and output already ("/FD"); no caller can be reached
// otherwise, since no drop file names his line.
TEST_F(StartUp, AnUnknownDropFileName) {
  dir.Write("QLEXOR.CFG", "C:\\BBS\\CHAIN.TXT\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  // Each time after the three seconds' wait (a tick is 1/18.2 second).
  for (const bool fossil : {false, true}) {
    SCOPED_TRACE(fossil ? "/FD" : "no /FD");
    // Each pass starts from a closed port, no caller bytes and a clear window, so the second run
    // shows only its own output.
    line.ClosePort();
    ClearCallerBytes();
    console.screen().ClearWindow();
    EXPECT_TRUE(Start(fossil ? "QLEXOR.CFG /FD" : "QLEXOR.CFG", EnvironmentOf({})));
    const std::string screen = Screen();
    EXPECT_NE(screen.find("Configuration error!  You must specify the path to one of the "
                          "following:"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"),
              std::string::npos);
    EXPECT_NE(screen.find("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS"),
              std::string::npos);
    // Only the /FD run reaches a caller, with the message framed by CR LF.
    EXPECT_EQ(CallerBytes(), fossil ? "\r\nSorry, Q-Lexor cannot start: its configuration names no "
                                      "drop file it reads.\r\n"
                                    : "");
    EXPECT_FALSE(line.IsOpen());
  }
  // Both runs append to the same log. Their stamps differ by the three-second wait, one entry per
  // run.
  EXPECT_EQ(
      dir.Read("GWERKS.ERR"),
      "Gatewerks: Configuration error! the drop file C:\\BBS\\CHAIN.TXT is of no kind the door "
      "reads ON 03-14-2024 AT 12:00:02\r\n"
      "Gatewerks: Configuration error! the drop file C:\\BBS\\CHAIN.TXT is of no kind the door "
      "reads ON 03-14-2024 AT 12:00:05\r\n");
}

// "C:\NODE1\DOOR.SYS" on a board whose drive C: is a directory here.
TEST_F(StartUp, ADosDropFilePathIsFoundOnItsDrive) {
  std::string doorSys = "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nN\r\nN\r\nDos Caller\r\n";
  for (int line = 11; line <= 52; ++line) doorSys += line == 19 ? "30\r\n" : "\r\n";
  std::filesystem::create_directory(dir.File("node1"));
  dir.Write("node1/door.sys", doorSys);
  dir.Write("QLEXOR.CFG", "C:\\NODE1\\DOOR.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  // The drive C: maps to the temporary directory, so C:\NODE1\DOOR.SYS is found as node1/door.sys
  // even though the names on disk are lower case.
  const auto environment = EnvironmentOf({{"GATEWERKS_DRIVE_C", dir.path()}});
  EXPECT_FALSE(Start("QLEXOR.CFG", environment));
  EXPECT_EQ(door.session.UserName, "Dos Caller");
  EXPECT_EQ(door.session.TimeLeftAtEntry, 30);
}

// A PCBOARD.SYS of 128 bytes with the connect speed at offset 18.
std::string PcboardSys(const std::string& connectSpeed) {
  // The record starts as spaces. Bytes 18 to 22 hold the speed text, and bytes 23 and 24 hold the
  // user record number 1.
  std::string bytes(128, ' ');
  bytes.replace(0, 8, "-1 0 0 0");
  bytes.replace(18, 5, connectSpeed);
  bytes[23] = 1;  // user record 1
  bytes[24] = 0;
  return bytes;
}

TEST_F(StartUp, APcboardSysWithoutConnectSpeedEndsSilentlyAndLogsWhy) {
  dir.Write("QLEXOR.CFG", "PCBOARD.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  // Five spaces mean there is no speed. The session ends with an empty screen and only a log line.
  dir.Write("pcboard.sys", PcboardSys("     "));
  EXPECT_TRUE(Start("QLEXOR.CFG", EnvironmentOf({})));
  EXPECT_EQ(Screen().find_first_not_of(" \n"), std::string::npos) << Screen();
  EXPECT_EQ(dir.Read("GWERKS.ERR"),
            "Gatewerks: no connect speed in PCBOARD.SYS, session not started ON 03-14-2024 AT "
            "12:00:00\r\n");
  // Start-up leaves the drop file exactly as it was written.
  EXPECT_EQ(dir.Read("pcboard.sys"), PcboardSys("     "));
}

TEST_F(StartUp, AShortPcboardSysBesideUsersSysIsSaidOnTheConsole) {
  dir.Write("QLEXOR.CFG", "USERS.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  // 100 of the 128 bytes: too short. The session ends with a message on row 19, one bell and a log
  // line.
  dir.Write("PCBOARD.SYS", PcboardSys("2400").substr(0, 100));
  EXPECT_TRUE(Start("QLEXOR.CFG", EnvironmentOf({})));
  EXPECT_EQ(RowText(19, 20, 44), "Error reading PCBOARD.SYS");
  EXPECT_EQ(console.screen().Bells(), 1);
  EXPECT_EQ(dir.Read("GWERKS.ERR"),
            "Gatewerks: the PCBOARD.SYS beside USERS.SYS is too short, session not started ON "
            "03-14-2024 AT 12:00:04\r\n");
  // A failed start leaves no USERS.SYS behind.
  EXPECT_FALSE(dir.Exists("USERS.SYS"));
}

TEST_F(StartUp, ADropFileGivingPortZeroWithASpeedStartsALocalSession) {
  // SFDOORS.DAT line 6 and TRIBBS.SYS line 12 hold the port as a bare
  // number; without a port the session stays on the local console instead
  // of serving a caller's line that is not there.
  struct Case {
    const char* name;
    const char* bytes;
  };
  // Each file gives port 0 while still carrying a 14400 speed. Both must still yield ComPort 0 and
  // the speed LOCAL.
  const Case cases[] = {
      {"SFDOORS.DAT",
       "27\r\nJOHN Q DOE\r\nSECRET\r\nJOHN\r\n14400\r\n0\r\n45\r\n88\r\nL9\r\nTRUE\r\n100\r\n"},
      {"TRIBBS.SYS", "7\r\nAda Lovelace\r\nENGINE\r\n50\r\nN\r\nY\r\n45\r\n555-0100\r\n"
                     "London\r\n12/10/15\r\n2\r\n0\r\n14400\r\n57600\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write(c.name, c.bytes);
    dir.Write("QLEXOR.CFG",
              std::string(c.name) + "\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
    // The session is reset, so fields from the first case cannot make the second pass.
    door.session = dropfiles::DoorSession{};
    EXPECT_FALSE(Start("QLEXOR.CFG", EnvironmentOf({})));
    EXPECT_TRUE(door.session.LocalMode);
    EXPECT_EQ(door.session.ComPort, 0);
    EXPECT_EQ(door.session.ConnectSpeed, "LOCAL");
  }
}

TEST_F(StartUp, GtUserTakesThePortAndTheNodeFromConfigurationLines5And6) {
  dir.Write("QLEXOR.CFG", "gtuser.bbs\r\nBoard\r\nAda\r\nLovelace\r\n3\r\n7\r\n");
  dir.Write("gtuser.bbs", "A Bob Smith 1234 LOCAL ANSI 03-14-24 60 45 11:50\r\n");
  // LOCAL in the drop file keeps the session local even though port 3 is configured.
  EXPECT_FALSE(Start("QLEXOR.CFG", EnvironmentOf({})));
  const dropfiles::DoorSession& s = door.session;
  EXPECT_EQ(s.DropFileType, DropFileType::kGtUser);
  EXPECT_EQ(s.ComPort, 3);
  EXPECT_EQ(s.Node, 7);
  EXPECT_TRUE(s.LocalMode);
  EXPECT_EQ(s.UserName, "Bob Smith");
  EXPECT_EQ(s.UserFirstName, "Bob");
  EXPECT_EQ(s.TimeLeftAtEntry, 45 - 10);  // logged on at 11:50, the door starts at 12:00
}

TEST_F(StartUp, CallInfoMadeLocalByItsLine28) {
  std::string callInfo;
  for (int n = 1; n <= 36; ++n) {
    callInfo += n == 1 ? "Bob Smith" : n == 2 ? "0" : n == 28 ? "LOCAL" : n == 29 ? "COM1" : "";
    callInfo += "\r\n";
  }
  dir.Write("QLEXOR.CFG", "CALLINFO.BBS\r\nBoard\r\nAda\r\nLovelace\r\n");
  dir.Write("CALLINFO.BBS", callInfo);
  EXPECT_FALSE(Start("QLEXOR.CFG", EnvironmentOf({})));
  EXPECT_EQ(door.session.DropFileType, DropFileType::kCallInfo);
  EXPECT_TRUE(door.session.LocalMode);
  EXPECT_EQ(door.session.ConnectSpeed, "LOCAL");
  EXPECT_EQ(door.session.UserFirstName, "Bob");
}

// How a DOOR32.SYS hands the caller over: a socket the door inherits by its
// descriptor, standard I/O for the standard descriptors, or no caller.
TEST_F(StartUp, Door32SysCommTypeAndHandleChooseTheLine) {
  struct Case {
    const char* name;
    const char* commandLine;
    const char* lines12;
    bool local, fossil;
    int inherited;  // the handle opened, -1 for none
  };
  // The drop file's first two lines are the comm type and the handle. Type 2 with handle 9
  // inherits socket 9, and type 1 with 12 inherits a serial handle. Handle 0 falls back to
  // standard I/O, /FD overrides any handle, and type 0 opens no line.
  const Case cases[] = {
      {"TelnetSocketInherited", "QLEXOR.CFG", "2\n9\n", false, false, 9},
      {"SerialHandleInherited", "QLEXOR.CFG", "1\n12\n", false, false, 12},
      {"TelnetOnStandardIo", "QLEXOR.CFG", "2\n0\n", false, true, -1},
      {"FdWinsOverTheHandle", "QLEXOR.CFG /FD", "2\n9\n", false, true, -1},
      {"LocalLogon", "QLEXOR.CFG", "0\n0\n", true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("door32.sys", std::string(c.lines12) + "38400\nBoard\n1\nAda\nada\n10\n60\n1\n1");
    dir.Write("QLEXOR.CFG", "DOOR32.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
    // Each case gets a fresh line and door, so a port or handle opened in an earlier case cannot
    // leak in.
    testsupport::MemoryLine fresh;
    doorkit::Door starting{doorkit::DoorServices{console, fresh, clock, wait}};
    starting.startUp.CommandLine = c.commandLine;
    EXPECT_EQ(doorkit::StartDoorWith(starting, &config, EnvironmentOf({})), std::nullopt);
    EXPECT_EQ(starting.session.LocalMode, c.local);
    EXPECT_EQ(starting.startUp.StandardIoLine, c.fossil);
    EXPECT_EQ(fresh.IsOpen(), !c.local);
    EXPECT_EQ(fresh.InheritedHandle(), c.inherited);
  }
}

}  // namespace
