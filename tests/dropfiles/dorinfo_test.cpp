// DORINFOx.DEF: every line into its field, the values the file's name and
// the clock give, the port and speed line forms boards write, and the
// write-back that gives every value the door did not change back as the
// board wrote it.
#include "dropfiles/dorinfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/error.h"
#include "support/drop_file_fixture.h"
#include "support/text_drop_files.h"

namespace {

using dropfiles::DropFileType;

// A remote caller on COM2 at 2400 with colour, security 110, 45 minutes left.
std::vector<std::string> DorinfoLines() {
  // The numbers in the comments are the format's 1-based lines, the same numbering With and the
  // kept table use.
  return {
      "Analytical Engine BBS",  // 1 board
      "Charles",                // 2 sysop's first name
      "Babbage",                // 3 sysop's last name
      "COM2",                   // 4 port
      "2400 BAUD,N,8,1",        // 5 speed
      "0",                      // 6
      "Ada",                    // 7 first name
      "Lovelace",               // 8 last name
      "London, UK",             // 9 city
      "1",                      // 10 graphics
      "110",                    // 11 security
      "45",                     // 12 minutes left
      "-1",                     // 13
  };
}

// Returns a copy with line n (1-based) replaced; at() throws when n is past the end.
std::vector<std::string> With(std::vector<std::string> lines, int n, const std::string& text) {
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

// Keeps the first `count` lines of the copy.
std::vector<std::string> FirstLines(std::vector<std::string> lines, std::size_t count) {
  lines.resize(count);
  return lines;
}

// Built on DropFileFixture, whose session, directory, clock, notice count and line helpers the
// methods below use.
class DorinfoTest : public testsupport::DropFileFixture {
 protected:
  void Read(const std::vector<std::string>& lines, const std::string& name = "DORINFO1.DEF") {
    // Resetting every field keeps values from an earlier loop row out of this read.
    session = {};
    PutDropFile(name, CrLf(lines));
    dropfiles::ReadDorinfo(session, Context());
  }
  // No time gone: a write-back that changes nothing.
  void NothingChanged() { session.TimeLeftMinutes = session.TimeLeftAtEntry; }
  // Writes with the fixture clock's time and returns the lines of the file under `name`.
  std::vector<std::string> Written(const std::string& name = "DORINFO1.DEF") {
    dropfiles::WriteDorinfo(session, clock.Now());
    return WrittenLinesOf(dir.Read(name));
  }
  // Returns the code the read throws, or 0 when it throws nothing.
  int ReadErrorCode(const std::string& bytes) {
    session = {};
    PutDropFile("DORINFO1.DEF", bytes);
    try {
      dropfiles::ReadDorinfo(session, Context());
    } catch (const platform::RuntimeError& error) {
      return error.code();
    }
    return 0;
  }
};

TEST_F(DorinfoTest, EveryLineIntoItsFieldAndTheValuesTheFileDoesNotSay) {
  Read(DorinfoLines());
  const dropfiles::DoorSession& s = session;
  EXPECT_EQ(s.DropFileType, DropFileType::kDorinfo);
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.ConnectSpeed, "2400");
  EXPECT_EQ(s.UserFirstName, "Ada");
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  // What the door does not use stays in the lines as read, for the write-back.
  const std::pair<int, const char*> kept[] = {
      {1, "Analytical Engine BBS"}, {2, "Charles"},   {3, "Babbage"},
      {4, "COM2"},                  {5, "2400 BAUD,N,8,1"}, {6, "0"},
      {8, "Lovelace"},              {9, "London, UK"}, {10, "1"},
      {13, "-1"},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  // Not in the file.
  EXPECT_EQ(s.UserName, "Ada Lovelace");
  EXPECT_EQ(s.Node, 1);
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_EQ(s.LogonTimeText, "15:00");  // the clock
  EXPECT_EQ(s.LogonMinute, 900);
  EXPECT_EQ(s.TimesOn, 1);
  EXPECT_EQ(s.LastDateOn, "01-01-80");
  EXPECT_EQ(notices, 0);
}

TEST_F(DorinfoTest, PortAndSpeedLines) {
  struct Case {
    const char* what;
    const char* port;  // line 4
    const char* baud;  // line 5
    const char* speed;
    bool local;
    int comPort;
  };
  const Case cases[] = {
      {"port 0 is a local session", "COM0", "2400 BAUD,N,8,1", "LOCAL", true, 0},
      {"port 0 with a colon", "COM0:", "2400 BAUD,N,8,1", "LOCAL", true, 0},
      {"port 16", "COM16", "2400 BAUD,N,8,1", "LOCAL", true, 0},
      {"a port with a colon", "COM2:", "2400 BAUD,N,8,1", "2400", false, 2},
      {"an error-free connection", "COM1", "19200 BAUD-R,N,8,1", "19200", false, 1},
      {"speed 0 on a port", "COM1", "0 BAUD,N,8,1", "0", false, 1},
      {"speed 00 on port 0", "COM0", "00 BAUD,N,8,1", "LOCAL", true, 0},
      {"no blank: no speed", "COM1", "38400", "", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(With(With(DorinfoLines(), 4, c.port), 5, c.baud));
    EXPECT_EQ(session.ComPort, c.comPort);
    EXPECT_EQ(session.LocalMode, c.local);
    EXPECT_EQ(session.ConnectSpeed, c.speed);
  }
}

// The node comes from the digit in the file's own name, not its folders: NODE9/DORINFO9 gives 9. A
// letter, 0 or no digit gives 1.
TEST_F(DorinfoTest, NodeIsTheDigitInTheFileName) {
  struct Case {
    const char* path;
    int node;
  };
  const Case cases[] = {
      {"DORINFO1.DEF", 1},         {"C:\\RA\\DORINFO3.DEF", 3}, {"/BBS/NODE9/DORINFO9.DEF", 9},
      {"C:\\RA\\DORINFOA.DEF", 1}, {"DORINFO0.DEF", 1},         {"C:\\RA\\DORINFO.DEF", 1},
      {"DORINFO.DEF", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(dropfiles::DorinfoNodeOf(c.path), c.node) << c.path;

  session = {};
  // The file on disk has a lower-case name, and the read still finds node 3.
  PutDropFile("dorinfo3.def", CrLf(DorinfoLines()), "DORINFO3.DEF");
  dropfiles::ReadDorinfo(session, Context());
  EXPECT_EQ(session.Node, 3);
}

TEST_F(DorinfoTest, ColourUnlessGraphicsLineIsZero) {
  struct Case {
    const char* line;
    bool colour;
  };
  // Only 0 turns colour off; 2 and an empty line both allow it.
  const Case cases[] = {{"0", false}, {"1", true}, {"2", true}, {"", true}};
  for (const Case& c : cases) {
    Read(With(DorinfoLines(), 10, c.line));
    EXPECT_EQ(session.ColourAllowed, c.colour) << '"' << c.line << '"';
  }
}

TEST_F(DorinfoTest, AnEmptyLastNameLeavesABlankAfterTheFirst) {
  // An empty last name still gets the joining blank, so the name ends in a blank.
  Read(With(DorinfoLines(), 8, ""));
  EXPECT_EQ(session.UserName, "Ada ");
  EXPECT_EQ(session.UserFirstName, "Ada");
}

// The missing file gives one notice, then code 53 at location 40, where DOOR.SYS uses location 30.
TEST_F(DorinfoTest, AMissingFileShowsTheNoticeThenFileNotFoundAt40) {
  session.DropFilePath = dir.File("DORINFO1.DEF");
  try {
    dropfiles::ReadDorinfo(session, Context());
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 40);
  }
  EXPECT_EQ(notices, 1);
}

TEST_F(DorinfoTest, AShortPortLineIsAnIllegalFunctionCall) {
  EXPECT_EQ(ReadErrorCode(CrLf(With(DorinfoLines(), 4, "CO"))), 5);
  EXPECT_EQ(ReadErrorCode(CrLf(With(DorinfoLines(), 4, ""))), 5);
  // A file that ends before the minutes left (line 12), the last line the
  // door writes back into, was not written whole: input past the end.
  EXPECT_EQ(ReadErrorCode(CrLf(FirstLines(DorinfoLines(), 3))), platform::errc::kInputPastEnd);
  EXPECT_EQ(ReadErrorCode(CrLf(FirstLines(DorinfoLines(), 11))), platform::errc::kInputPastEnd);
  // An empty file is the shortest file of all and gives the same error.
  EXPECT_EQ(ReadErrorCode(""), platform::errc::kInputPastEnd);
}

TEST_F(DorinfoTest, WritesBackWhatTheSessionChangedWithABlankBeforeTheNumber) {
  Read(DorinfoLines());
  session.TimeLeftMinutes = 38;  // 7 minutes in the door
  session.SecurityLevel = 10;    // the sysop's level keys
  session.UserName = "ADA LOVELACE        ";  // the player file's spelling
  std::vector<std::string> expected = DorinfoLines();
  expected[10] = " 10";
  expected[11] = " 38";
  EXPECT_EQ(Written(), expected);
}

TEST_F(DorinfoTest, ValuesTheDoorDidNotChangeGoBackAsTheBoardWroteThem) {
  // Security and time as read (no blank added), the port of a local session
  // as spelled (not made "COM0").
  for (const char* port : {"COM0", "COM0:", "COM16", "COM2:"}) {
    const std::vector<std::string> lines = With(DorinfoLines(), 4, port);
    Read(lines);
    NothingChanged();
    EXPECT_EQ(Written(), lines) << port;
  }
}

TEST_F(DorinfoTest, TimeUsedUpIsWrittenAsZero) {
  Read(DorinfoLines());
  session.TimeLeftMinutes = 0;
  // Zero minutes left is written " 0", with the blank any changed number gets.
  EXPECT_EQ(Written().at(11), " 0");
}

TEST_F(DorinfoTest, TheFileKeepsItsLines) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> written;
  };
  std::vector<std::string> longer = DorinfoLines();
  longer.push_back("a line after the format's last");
  const Case cases[] = {
      {"12 lines stay 12", FirstLines(DorinfoLines(), 12), FirstLines(DorinfoLines(), 12)},
      {"an empty line 13 stays", With(DorinfoLines(), 13, ""), With(DorinfoLines(), 13, "")},
      {"lines past 13 stay", longer, longer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.lines);
    NothingChanged();
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(DorinfoTest, RoundTripGivesEveryLineBackAsTheBoardWroteIt) {
  std::vector<std::string> lines = DorinfoLines();
  lines[0] = "  Analytical Engine BBS ";
  lines[4] = " 2400 BAUD,N,8,1";
  lines[10] = " 110";
  lines[11] = " 45 ";
  Read(lines);
  EXPECT_EQ(session.DropFileAsRead.Line(1), "Analytical Engine BBS");  // blanks stripped
  EXPECT_EQ(session.TimeLeftAtEntry, 45);
  NothingChanged();
  EXPECT_EQ(Written(), lines);
}

TEST_F(DorinfoTest, ReadAndWrittenThroughTheKindsTable) {
  PutDropFile("DORINFO1.DEF", CrLf(DorinfoLines()));
  dropfiles::ReadDropFile(DropFileType::kDorinfo, session, Context());
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  session.TimeLeftMinutes = 40;
  EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
            dropfiles::WriteBackResult::kWritten);
  EXPECT_EQ(WrittenLinesOf(dir.Read("DORINFO1.DEF")), With(DorinfoLines(), 12, " 40"));
}

// The real files: each is read, and written back as read (byte for byte)
// when nothing changed, and with only the minutes left changed after five
// minutes in the door.
struct Sample {
  const char* file;
  const char* diskName;  // the name the board gave the file
  const char* bbs;
  const char* sysopFirst;
  const char* sysopLast;
  const char* port;
  int comPort;
  const char* speed;  // "LOCAL" for port 0
  const char* baudLine;
  const char* firstName;
  const char* lastName;
  const char* city;
  const char* graphics;
  int security;
  int minutesLeft;
  const char* line13;
  std::size_t lineCount;
  const char* minutesLeftWritten;  // five minutes later
};

// gtest prints a parameter through PrintTo, so failures name the sample by its file alone.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.file; }

const Sample kSamples[] = {
    {"DOCEXAMPLE-remoteaccess-BAUD-R-13line.def", "DORINFO1.DEF", "REMOTEACCESS CENTRAL",
     "ANDREW", "MILNER", "COM1", 1, "19200", "19200 BAUD-R,N,8,1", "JOHN", "PARLIN",
     "BROOKLYN CENTER, MN, USA", "1", 100, 60, "-1", 13, " 55"},
    {"DOCEXAMPLE-synchronet-wiki-13line.def", "DORINFO1.DEF", "Dix Bates Gates BBS", "Dick",
     "Dennison", "COM1", 1, "2400", "2400 BAUD,N,8,1", "Jose", "Canseco", "Middletown NY", "1",
     10, 60, "-1", 13, " 55"},
    {"jezebel.def", "DORINFO1.DEF", "Planet Zod", "Brian", "Schulteis", "COM2", 2, "38400",
     "38400 BAUD,N,8,1", "Jason", "Kessler", "Port Orchard, WA", "1", 10, 60, "", 12, " 55"},
    {"opendoors-example.def", "DORINFO1.DEF", "TEST BBS", "THE", "SYSOP", "COM0", 0, "LOCAL",
     "0 BAUD,N,8,1", "TEST", "USER", "UNKNOWN LOCATION", "1", 10, 60, "", 12, " 55"},
    {"sonic-bbs-lowercase-name.def", "dorinfo1.def", "Sonic BBS", "Igor", "Loncarevic", "COM2:",
     2, "2400", "2400 BAUD,N,8,1", "anubis", "", "", "1", 0, 19, "", 12, " 14"},
    {"toilet-redux-crlf-00baud.def", "DORINFO1.DEF", "TEST BBS", "THE", "SYSOP", "COM0", 0,
     "LOCAL", "00 BAUD,N,8,1", "TEST", "USER", "YOURTOWN IN", "1", 10, 60, "", 12, " 55"},
};

// Before each test, the sample's bytes go into the temporary directory under the board's name and
// are read into the session.
class DorinfoSampleTest : public testsupport::DropFileFixture,
                          public ::testing::WithParamInterface<Sample> {
 protected:
  void SetUp() override {
    sample = FileBytes(std::string(QL_DROPFILE_SAMPLES) + "/DORINFO1.DEF/" + GetParam().file);
    // An empty sample means the file was not found, and the test stops there.
    ASSERT_FALSE(sample.empty());
    PutDropFile(GetParam().diskName, sample, "DORINFO1.DEF");
    dropfiles::ReadDorinfo(session, Context());
  }
  // The lines written back, each as it stands, in the board's line ends.
  std::vector<std::string> WrittenLines() {
    dropfiles::WriteDorinfo(session, clock.Now());
    // The write-back goes to the board's own name. DORINFO1.DEF exists only when that was the disk
    // name, so no upper-case copy joins a lower-case file.
    EXPECT_EQ(dir.Exists("DORINFO1.DEF"), std::string(GetParam().diskName) == "DORINFO1.DEF");
    return testsupport::LinesOfAnyEnds(dir.Read(GetParam().diskName));
  }
  std::string sample;
};

TEST_P(DorinfoSampleTest, Read) {
  const Sample& e = GetParam();
  const dropfiles::DoorSession& s = session;
  // The sample's own line count: 13 for the two documentation examples, 12 for the rest.
  EXPECT_EQ(LinesOf(sample).size(), e.lineCount);
  EXPECT_EQ(s.ComPort, e.comPort);
  EXPECT_EQ(s.LocalMode, e.comPort == 0);
  EXPECT_EQ(s.ConnectSpeed, e.speed);
  EXPECT_EQ(s.UserFirstName, e.firstName);
  EXPECT_EQ(s.UserName, std::string(e.firstName) + " " + e.lastName);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.SecurityLevel, e.security);
  EXPECT_EQ(s.TimeLeftAtEntry, e.minutesLeft);
  EXPECT_EQ(s.Node, 1);
  // What the door does not use stays in the lines as read.
  const std::pair<int, const char*> kept[] = {
      {1, e.bbs},      {2, e.sysopFirst}, {3, e.sysopLast}, {4, e.port},  {5, e.baudLine},
      {6, "0"},        {8, e.lastName},   {9, e.city},      {10, e.graphics}, {13, e.line13},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
}

TEST_P(DorinfoSampleTest, WrittenBackUnchangedGivesEveryLineAsRead) {
  // Minutes left equal to those at entry means nothing changed.
  session.TimeLeftMinutes = session.TimeLeftAtEntry;
  EXPECT_EQ(WrittenLines(), LinesOf(sample));
  EXPECT_EQ(dir.Read(GetParam().diskName), sample) << "byte for byte, line ends included";
}

TEST_P(DorinfoSampleTest, WrittenBackAfterFiveMinutesInTheDoor) {
  session.TimeLeftMinutes = static_cast<std::int16_t>(session.TimeLeftAtEntry - 5);
  std::vector<std::string> expected = LinesOf(sample);
  expected.at(11) = GetParam().minutesLeftWritten;
  EXPECT_EQ(WrittenLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, DorinfoSampleTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                           std::string name;
                           // A test name is the file name up to its first dot, with each character
                           // that is not a letter or digit made an underscore. For example,
                           // "jezebel.def" gives "jezebel".
                           for (const char* c = info.param.file; *c && *c != '.'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

}  // namespace
