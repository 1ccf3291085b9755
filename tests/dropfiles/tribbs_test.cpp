// TRIBBS.SYS: lines taken as they stand (blanks only stripped where a line is
// a flag or a compared word), the port rule on the bare port number, colour
// for every ANSI caller, and the write-back that gives every value the door
// did not change back as the board wrote it, lines past the 18th included.
#include "dropfiles/tribbs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/whole_file.h"
#include "support/temp_dir.h"
#include "support/text_drop_files.h"

namespace {

using dropfiles::DoorSession;
using dropfiles::DropFileType;

// A TRIBBS.SYS as a board writes it, one value a line.
const std::vector<std::string> kBoardLines = {
    "7",                // 1 record number
    "Ada Lovelace",     // 2 name
    "ENGINE",           // 3 password
    "50",               // 4 security level
    "N",                // 5 expert mode
    "Y",                // 6 ANSI
    "45",               // 7 minutes left
    "555-0100",         // 8 phone
    "London, UK",       // 9 city
    "12/10/15",         // 10 birth date
    "2",                // 11 node
    "3",                // 12 port
    "14400",            // 13 connect speed
    "57600",            // 14 port speed
    "N",                // 15
    "Y",                // 16 error-correcting
    "Analytical BBS",   // 17 board name
    "Charles Babbage",  // 18 sysop
};

// The board's lines with line n replaced.
std::vector<std::string> With(int n, const std::string& text,
                              std::vector<std::string> lines = kBoardLines) {
  // n counts from one. at() throws std::out_of_range past the copy's end. Because the lines come
  // in by value, calls nest and each one changes the result of the inner call.
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

// Builds the path of a published sample inside the QL_DROPFILE_SAMPLES folder.
std::string SamplePath(const std::string& name) {
  return std::string(QL_DROPFILE_SAMPLES) + "/TRIBBS.SYS/" + name;
}

// Each test has its own temporary folder, a clock fixed at noon and a notice counter. The context
// is declared after the clock because it is built from it.
class TriBbsTest : public ::testing::Test {
 protected:
  // The session as start-up hands it to the reader: the path and the
  // configured sysop.
  DoorSession NewSession(const std::string& fileName = "TRIBBS.SYS") {
    DoorSession session;
    session.DropFilePath = dir.File(fileName);
    session.SysopFirstName = "Conf";
    session.SysopLastName = "Sysop";
    return session;
  }
  DoorSession ReadBytes(const std::string& bytes) {
    dir.Write("TRIBBS.SYS", bytes);
    DoorSession session = NewSession();
    // Calls the TRIBBS.SYS reader directly rather than the dispatch by drop file type.
    dropfiles::ReadTriBbs(session, context);
    return session;
  }
  DoorSession Read(const std::vector<std::string>& lines) {
    return ReadBytes(testsupport::CrLfFile(lines));
  }
  // The file's lines after the write-back.
  std::vector<std::string> WriteBack(DoorSession& session) {
    // Writes with the fixture clock's time, then reads the file back and splits it on CR LF.
    dropfiles::WriteTriBbs(session, clock.Now());
    return testsupport::CrLfLinesOf(platform::ReadWholeFile(session.DropFilePath));
  }

  testsupport::TempDir dir;
  // The reader takes the logon time from this clock, since the file gives none.
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0}};
  int notices = 0;
  dropfiles::ReaderContext context{
      .clock = clock, .environment = {}, .dropFileNotice = [this] { ++notices; }};
};

TEST_F(TriBbsTest, EveryLineOfTheFormat) {
  const DoorSession s = Read(kBoardLines);
  EXPECT_EQ(s.DropFileType, DropFileType::kTriBbs);
  EXPECT_EQ(s.UserName, "Ada Lovelace");
  EXPECT_EQ(s.UserFirstName, "Ada");
  EXPECT_EQ(s.SecurityLevel, 50);
  EXPECT_TRUE(s.AnsiTerminal);
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_EQ(s.Node, 2);
  EXPECT_EQ(s.ComPort, 3);
  // Port 3 lies within 1 to 15, so the session is not local.
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.ConnectSpeed, "14400");
  EXPECT_TRUE(s.ErrorCorrecting);
  // What the door does not use stays in the lines as read, for the write-back.
  const std::pair<int, const char*> kept[] = {
      {1, "7"},        {3, "ENGINE"}, {5, "N"},  {8, "555-0100"},       {9, "London, UK"},
      {10, "12/10/15"}, {14, "57600"}, {15, "N"}, {17, "Analytical BBS"},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  EXPECT_EQ(s.SysopFirstName, "Charles");
  EXPECT_EQ(s.SysopLastName, "Babbage");
  // What the file does not give.
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_EQ(s.TimesOn, 1);
  // The last date is a fixed value, not taken from the clock.
  EXPECT_EQ(s.LastDateOn, "01-01-80");
  EXPECT_EQ(s.LogonTimeText, "12:00");
  // 12 × 60 = 720, the minute of the clock's noon.
  EXPECT_EQ(s.LogonMinute, 720);
  EXPECT_EQ(notices, 0);
}

TEST_F(TriBbsTest, LinesAreTakenWithTheirBlanks) {
  // Blanks are put before or after five lines that the reader takes as they stand.
  std::vector<std::string> lines = With(2, "Ada Lovelace ");
  lines = With(3, " ENGINE", lines);
  lines = With(9, "London ", lines);
  lines = With(13, "14400 ", lines);
  lines = With(17, " Analytical BBS", lines);
  const DoorSession s = Read(lines);
  EXPECT_EQ(s.UserName, "Ada Lovelace ");
  // The first name is still cut at the first blank, so the trailing blank on the full name does
  // not reach it.
  EXPECT_EQ(s.UserFirstName, "Ada");
  EXPECT_EQ(s.DropFileAsRead.Line(3), " ENGINE");
  EXPECT_EQ(s.DropFileAsRead.Line(9), "London ");
  EXPECT_EQ(s.ConnectSpeed, "14400 ");
  EXPECT_EQ(s.DropFileAsRead.Line(17), " Analytical BBS");
}

TEST_F(TriBbsTest, FlagsAndComparedWordsAreStripped) {
  struct Case {
    int line;
    const char* text;
    bool ansi, errorCorrecting;
  };
  const Case cases[] = {
      {6, " Y ", true, true},   {6, "y", true, true},
      {6, "N", false, true},    {6, "YES", false, true},
      {16, "  Y", true, true},  {16, "N", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " \"" << c.text << '"');
    const DoorSession s = Read(With(c.line, c.text));
    EXPECT_EQ(s.AnsiTerminal, c.ansi);
    EXPECT_EQ(s.ErrorCorrecting, c.errorCorrecting);
  }
}

TEST_F(TriBbsTest, ColourIsAllowedWhateverTheAnsiLineSays) {
  // Colour only ever goes to an ANSI terminal, whether line 6 says so or the
  // terminal probe finds it later; it is never held back to bright white.
  for (const char* ansi : {"Y", "N"}) {
    const DoorSession s = Read(With(6, ansi));
    EXPECT_TRUE(s.ColourAllowed) << ansi;
  }
}

TEST_F(TriBbsTest, ConnectAndPortSpeeds) {
  struct Case {
    const char* what;
    const char* line13;
    const char* line14;
    const char* connect;
  };
  const Case cases[] = {
      {"exactly 0 is a local logon", "0", "57600", "LOCAL"},
      {"a blank before the 0 is not 0", " 0", "57600", " 0"},
      {"port speed 0 leaves the connect speed", "2400", "0", "2400"},
      {"both 0", "0", "0", "LOCAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DoorSession s = Read(With(14, c.line14, With(13, c.line13)));
    EXPECT_EQ(s.ConnectSpeed, c.connect);
  }
}

TEST_F(TriBbsTest, APortOutsideOneToFifteenIsALocalSession) {
  struct Case {
    const char* line12;
    int port;
    bool local;
  };
  // The port line reads past a leading blank, so " 4" gives 4, unlike the speed line. "COM2" is
  // not a number, so it gives port 0 and a local session with a LOCAL speed.
  const Case cases[] = {
      {"1", 1, false},  {"15", 15, false}, {" 4", 4, false}, {"0", 0, true},
      {"16", 0, true},  {"-1", 0, true},   {"", 0, true},    {"COM2", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "port \"" << c.line12 << '"');
    const DoorSession s = Read(With(12, c.line12));
    EXPECT_EQ(s.ComPort, c.port);
    EXPECT_EQ(s.LocalMode, c.local);
    EXPECT_EQ(s.ConnectSpeed, c.local ? "LOCAL" : "14400");
  }
}

TEST_F(TriBbsTest, SysopNameReplacesTheConfiguredOne) {
  struct Case {
    const char* line18;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"JOHN SMITH JR", "JOHN", "SMITH JR"},
      {"  JOHN SMITH  ", "JOHN", "SMITH"},
      {"JOHN", "Conf", "Sysop"},  // no blank: the name parts stay
      {"", "Conf", "Sysop"},      // no name: the configured one stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line18);
    const DoorSession s = Read(With(18, c.line18));
    EXPECT_EQ(s.SysopFirstName, c.first);
    EXPECT_EQ(s.SysopLastName, c.last);
  }
}

TEST_F(TriBbsTest, AShortFileReadsItsMissingLinesAsEmpty) {
  // Through the minutes left (line 7), the last line the door writes back
  // into; the rest is missing.
  const DoorSession s = Read({"7", "Ada Lovelace", "ENGINE", "50", "N", "", "45"});
  EXPECT_EQ(s.SecurityLevel, 50);
  EXPECT_FALSE(s.AnsiTerminal);
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_EQ(s.Node, 0);
  EXPECT_EQ(s.DropFileAsRead.Line(9), "");
  EXPECT_EQ(s.ComPort, 0);
  EXPECT_EQ(s.ConnectSpeed, "LOCAL");  // no port
  EXPECT_EQ(s.DropFileAsRead.Line(17), "");
  EXPECT_EQ(s.SysopFirstName, "Conf");
  EXPECT_EQ(s.SysopLastName, "Sysop");
}

TEST_F(TriBbsTest, LineEndsOfEveryKind) {
  const std::string lf = "7\nAda Lovelace\nENGINE\n50\nN\nY\n45\n";
  const std::string mixed = "7\r\nAda Lovelace\nENGINE\r\n50\nN\r\nY\n45";
  for (const std::string& bytes : {lf, mixed}) {
    const DoorSession s = ReadBytes(bytes);
    EXPECT_EQ(s.UserName, "Ada Lovelace");
    EXPECT_EQ(s.SecurityLevel, 50);
    EXPECT_TRUE(s.AnsiTerminal);
    EXPECT_EQ(s.TimeLeftAtEntry, 45);
  }
}

TEST_F(TriBbsTest, AMissingFileShowsTheNoticeAndIsErrorFiftyThreeAtSeventyThree) {
  DoorSession session = NewSession();
  try {
    // The read must throw. FAIL is reached only if it returns.
    dropfiles::ReadTriBbs(session, context);
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 73);
  }
  EXPECT_EQ(notices, 1);
  // The type is recorded even though the read fails.
  EXPECT_EQ(session.DropFileType, DropFileType::kTriBbs);
}

TEST_F(TriBbsTest, AFileNamedInLowerCaseIsReadAndWrittenInPlace) {
  dir.Write("tribbs.sys", testsupport::CrLfFile(kBoardLines));
  DoorSession session = NewSession("TRIBBS.SYS");
  dropfiles::ReadTriBbs(session, context);
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  testsupport::StartDoorClock(session, clock.Now());
  session.SecurityLevel = 60;
  dropfiles::WriteTriBbs(session, clock.Now());
  EXPECT_FALSE(dir.Exists("TRIBBS.SYS"));
  EXPECT_EQ(testsupport::CrLfLinesOf(dir.Read("tribbs.sys")), With(4, "60"));
}

TEST_F(TriBbsTest, WhatTheSessionChangedIsWrittenBack) {
  struct Case {
    const char* what;
    int minutesInDoor;
    std::int16_t adjust;
    std::int32_t security;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nothing changed", 0, 0, 50, kBoardLines},
      {"12 minutes in the door", 12, 0, 50, With(7, "33")},
      {"the sysop took 10 minutes", 12, 10, 50, With(7, "23")},
      {"the time used up", 50, 0, 50, With(7, "0")},
      {"the sysop raised the level", 0, 0, 51, With(4, "51")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession s = Read(kBoardLines);
    // Starts the door clock at noon. The adjustment is set and a copied clock is moved forward
    // before UpdateTimes, while the fixture clock stays at noon for the write-back.
    testsupport::StartDoorClock(s, clock.Now());
    s.TimeAdjustMinutes = c.adjust;
    platform::ManualClock later{clock.Now()};
    later.AdvanceSeconds(c.minutesInDoor * 60);
    dropfiles::UpdateTimes(s, later.Now());
    s.SecurityLevel = c.security;
    EXPECT_EQ(WriteBack(s), c.expected);
  }
}

TEST_F(TriBbsTest, AnsiFoundByTheProbeIsWrittenBack) {
  for (const char* asRead : {"N", " N"}) {
    DoorSession s = Read(With(6, asRead));
    testsupport::StartDoorClock(s, clock.Now());
    s.AnsiTerminal = true;  // the terminal answered the probe
    // A flag the session changed is written as a plain Y, and the blank in " N" is lost.
    EXPECT_EQ(WriteBack(s), With(6, "Y")) << asRead;
  }
  // A flag the session did not change keeps its spelling.
  DoorSession s = Read(With(6, " y "));
  // The door clock must be started before the write-back, even with nothing spent.
  testsupport::StartDoorClock(s, clock.Now());
  EXPECT_EQ(WriteBack(s), With(6, " y "));
}

TEST_F(TriBbsTest, ValuesTheDoorDidNotChangeGoBackAsTheBoardWroteThem) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  // The cases cover blanks around the level and the minutes, speeds of 0, a port that made the
  // session local, a name with a blank after it, and lines past the format's 18. None of these
  // lines may be rewritten.
  const Case cases[] = {
      {"blanks around numbers", With(7, " 45", With(4, "50 "))},
      {"connect speed 0", With(13, "0")},
      {"port speed 0 beside a connect speed", With(14, "0")},
      {"both speeds 0", With(14, "0", With(13, "0"))},
      {"port 0 made the session local", With(12, "0")},
      {"a name with a blank after it", With(2, "Ada Lovelace ")},
      {"lines past the 18th", [] {
         std::vector<std::string> lines = kBoardLines;
         lines.push_back("Programmer");
         lines.push_back("Y");
         lines.push_back("");
         return lines;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession s = Read(c.lines);
    testsupport::StartDoorClock(s, clock.Now());
    s.UserName = "Ada Lovelace        ";  // as the player file holds it
    EXPECT_EQ(WriteBack(s), c.lines);
  }
}

TEST_F(TriBbsTest, AShortFileIsWrittenBackWithTheFormatsEighteenLines) {
  DoorSession s = Read({"7", "Ada Lovelace", "ENGINE", "50", "N", "Y", "45"});
  testsupport::StartDoorClock(s, clock.Now());
  // The seven lines read are padded with empty lines to the format's 18.
  const std::vector<std::string> expected = {"7", "Ada Lovelace", "ENGINE", "50", "N", "Y", "45",
                                             "",  "",             "",       "",   "",  "",  "",
                                             "",  "",             "",       ""};
  EXPECT_EQ(WriteBack(s), expected);
}

TEST_F(TriBbsTest, LineEndsComeBackAsTheBoardWroteThem) {
  DoorSession s = ReadBytes("7\nAda Lovelace\r\nENGINE\n50\nN\nY\r45\n8\n9\n10\n2\n3\n14400\n"
                            "57600\nN\nY\nAnalytical BBS\nCharles Babbage");
  testsupport::StartDoorClock(s, clock.Now());
  s.SecurityLevel = 60;
  dropfiles::WriteTriBbs(s, clock.Now());
  EXPECT_EQ(dir.Read("TRIBBS.SYS"),
            "7\nAda Lovelace\r\nENGINE\n60\nN\nY\r45\n8\n9\n10\n2\n3\n14400\n"
            "57600\nN\nY\nAnalytical BBS\nCharles Babbage");
}

// The published samples, with the values worked out from their lines.
struct Sample {
  const char* file;
  const char* name;
  const char* first;
  int port;
  const char* connect;
  bool errorCorrecting;
  const char* board;
  const char* sysopFirst;
  const char* sysopLast;
};

TEST_F(TriBbsTest, PublishedSamples) {
  const Sample samples[] = {
      {"DOCEXAMPLE-swag-jsdoor-18line.sys", "Sean Laurent", "Sean", 2, "14400", true,
       "The Magic Of Krynn", "Sean", "Laurent"},
      {"DOCEXAMPLE-tribbs-doc-via-citadel-20line.sys", "Mark Goodwin", "Mark", 1, "2400", false,
       "Unnamed BBS", "Joe", "Sysop"},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    const DoorSession s = ReadBytes(platform::ReadWholeFile(SamplePath(sample.file)));
    EXPECT_EQ(s.UserName, sample.name);
    EXPECT_EQ(s.UserFirstName, sample.first);
    // Both samples give level 200, 60 minutes and node 1.
    EXPECT_EQ(s.SecurityLevel, 200);
    EXPECT_TRUE(s.AnsiTerminal);
    EXPECT_TRUE(s.ColourAllowed);
    EXPECT_EQ(s.TimeLeftAtEntry, 60);
    EXPECT_EQ(s.Node, 1);
    EXPECT_EQ(s.ComPort, sample.port);
    EXPECT_FALSE(s.LocalMode);
    EXPECT_EQ(s.ConnectSpeed, sample.connect);
    EXPECT_EQ(s.ErrorCorrecting, sample.errorCorrecting);
    const std::pair<int, const char*> kept[] = {
        {1, "1"}, {3, "Something"}, {5, "Y"}, {14, "38400"}, {15, "Y"}, {17, sample.board},
    };
    for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
    EXPECT_EQ(s.SysopFirstName, sample.sysopFirst);
    EXPECT_EQ(s.SysopLastName, sample.sysopLast);
  }
  const DoorSession swag =
      ReadBytes(platform::ReadWholeFile(SamplePath("DOCEXAMPLE-swag-jsdoor-18line.sys")));
  EXPECT_EQ(swag.DropFileAsRead.Line(8), "715-344-4142");
  EXPECT_EQ(swag.DropFileAsRead.Line(9), "Stevens Point, Wi");
  EXPECT_EQ(swag.DropFileAsRead.Line(10), "12/18/77");
}

TEST_F(TriBbsTest, EverySampleIsWrittenBackAsRead) {
  // Every file in the samples folder is read, including ones not listed above. Each is written
  // under the same name, replacing the last, and read with a fresh session. It must come back byte
  // for byte.
  for (const std::string& path : testsupport::FilesIn(std::string(QL_DROPFILE_SAMPLES) +
                                                      "/TRIBBS.SYS")) {
    SCOPED_TRACE(path);
    const std::string bytes = platform::ReadWholeFile(path);
    dir.Write("TRIBBS.SYS", bytes);
    DoorSession session = NewSession();
    dropfiles::ReadDropFile(DropFileType::kTriBbs, session, context);
    testsupport::StartDoorClock(session, clock.Now());
    EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
              dropfiles::WriteBackResult::kWritten);
    EXPECT_EQ(dir.Read("TRIBBS.SYS"), bytes);
  }
}

TEST_F(TriBbsTest, TheTwentyLineSampleKeepsItsLastLinesWithTheMinutesLeft) {
  // Reads the 20-line sample.
  DoorSession s = ReadBytes(
      platform::ReadWholeFile(SamplePath("DOCEXAMPLE-tribbs-doc-via-citadel-20line.sys")));
  testsupport::StartDoorClock(s, clock.Now());
  platform::ManualClock later{clock.Now()};
  later.AdvanceSeconds(25 * 60);
  dropfiles::UpdateTimes(s, later.Now());
  const std::vector<std::string> expected = {
      "1",          "Mark Goodwin", "Something",  "200",   "Y",     "Y",   "35",
      "207-941-0805", "Bangor, Me", "10/19/56",   "1",     "1",     "2400", "38400",
      "Y",          "N",            "Unnamed BBS", "Joe Sysop", "Programmer", "Y"};
  EXPECT_EQ(WriteBack(s), expected);
}

}  // namespace
