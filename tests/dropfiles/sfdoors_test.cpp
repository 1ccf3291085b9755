// SFDOORS.DAT: the 33 lines read with their blanks stripped, the logon time
// from seconds since midnight, the port rule on the bare port number, and
// the write-back that gives every value the door did not change back as the
// board wrote it. No board's SFDOORS.DAT is public: the files are built here
// line by line.
#include "dropfiles/sfdoors.h"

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

// An SFDOORS.DAT as a board writes it, one value a line; the carried lines
// hold values that tell them apart.
const std::vector<std::string> kBoardLines = {
    "27",               // 1 record number
    "JOHN Q DOE",       // 2 name
    "SECRET",           // 3 password
    "JOHN",             // 4 first name
    "14400",            // 5 connect speed
    "2",                // 6 port
    "45",               // 7 minutes left
    "88",               // 8
    "L9",               // 9
    "TRUE",             // 10 ANSI
    "100",              // 11 security level
    "12",               // 12 uploads
    "34",               // 13 downloads
    "60",               // 14 minutes allowed
    "52320",            // 15 logon, seconds since midnight
    "1600",             // 16
    "L17",              // 17
    "L18",              // 18
    "L19",              // 19
    "L20",              // 20
    "TRUE",             // 21 error-correcting
    "L22",              // 22
    "L23",              // 23
    "3",                // 24 node
    "250",              // 25
    "2",                // 26 files today
    "2048",             // 27 daily limit K
    "120",              // 28 K today
    "3000",             // 29 K uploaded
    "4500",             // 30 K downloaded
    "555-1212",         // 31 phone
    "Springfield, IL",  // 32 city
    "L33",              // 33
};

// The board's lines with line n replaced.
std::vector<std::string> With(int n, const std::string& text,
                              std::vector<std::string> lines = kBoardLines) {
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

// The first n of the board's lines.
std::vector<std::string> FirstLines(int n) {
  return {kBoardLines.begin(), kBoardLines.begin() + n};
}

// Each test gets a fresh temporary folder, a clock pinned at the door's start and its own notice
// counter, so files and counts never carry over from one test to the next.
class SfDoorsTest : public ::testing::Test {
 protected:
  // Only points the session at a file in the temporary folder. The name may differ from what is on
  // disk, and the lower-case test relies on that.
  DoorSession NewSession(const std::string& fileName = "SFDOORS.DAT") {
    DoorSession session;
    session.DropFilePath = dir.File(fileName);
    return session;
  }
  // Always writes under the upper-case name. It then calls the SFDOORS.DAT reader directly rather
  // than going through the dispatch by drop file type.
  DoorSession ReadBytes(const std::string& bytes) {
    dir.Write("SFDOORS.DAT", bytes);
    DoorSession session = NewSession();
    dropfiles::ReadSfDoors(session, context);
    return session;
  }
  DoorSession Read(const std::vector<std::string>& lines) {
    // Joins the lines with CR LF ends. The line-end tests need other ends, so they call ReadBytes
    // instead.
    return ReadBytes(testsupport::CrLfFile(lines));
  }
  // The file's lines after the write-back.
  std::vector<std::string> WriteBack(DoorSession& session) {
    // The write-back is handed the fixture clock's time, which SpendMinutes never moves. The
    // rewritten file is then read again and split on CR LF.
    dropfiles::WriteSfDoors(session, clock.Now());
    return testsupport::CrLfLinesOf(platform::ReadWholeFile(session.DropFilePath));
  }
  // The session `minutes` after the door started.
  void SpendMinutes(DoorSession& session, int minutes) {
    // The door clock starts at 09:05:30. A second clock copied from it is moved forward, so
    // UpdateTimes sees the minutes spent while the fixture clock stays put. For 12 minutes the
    // session is updated at 09:17:30.
    testsupport::StartDoorClock(session, clock.Now());
    platform::ManualClock later{clock.Now()};
    later.AdvanceSeconds(minutes * 60);
    dropfiles::UpdateTimes(session, later.Now());
  }

  testsupport::TempDir dir;
  // The door starts at 09:05 on 7 March 1994.
  platform::ManualClock clock{platform::LocalTime{1994, 3, 7, 9, 5, 30}};
  // Counts calls to the dropFileNotice callback, the console notice the reader gives when it
  // cannot read a file.
  int notices = 0;
  // Declared after clock because members are built in declaration order and the context is built
  // from the clock. The notice callback captures this fixture so that it can bump its counter.
  dropfiles::ReaderContext context{
      .clock = clock, .environment = {}, .dropFileNotice = [this] { ++notices; }};
};

TEST_F(SfDoorsTest, EveryLineOfTheFormat) {
  const DoorSession s = Read(kBoardLines);
  EXPECT_EQ(s.DropFileType, DropFileType::kSfDoors);
  EXPECT_EQ(s.UserName, "JOHN Q DOE");
  EXPECT_EQ(s.UserFirstName, "JOHN");
  EXPECT_EQ(s.ConnectSpeed, "14400");
  EXPECT_EQ(s.ComPort, 2);
  // Port 2 lies within 1 to 15, so the session is not local.
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_TRUE(s.AnsiTerminal);
  // Both flags come from the single ANSI line.
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.SecurityLevel, 100);
  EXPECT_EQ(s.Uploads, 12);
  EXPECT_EQ(s.Downloads, 34);
  // 52320 seconds divided by 60 is 872 minutes, which is 14 hours and 32 minutes.
  EXPECT_EQ(s.LogonTimeText, "14:32");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.Node, 3);
  // What the door does not use stays in the lines as read, for the write-back.
  const std::pair<int, const char*> kept[] = {
      {1, "27"},   {3, "SECRET"}, {8, "88"},    {9, "L9"},    {14, "60"},
      {15, "52320"}, {16, "1600"}, {17, "L17"},  {18, "L18"},  {19, "L19"},
      {20, "L20"}, {22, "L22"},   {23, "L23"},  {25, "250"},  {26, "2"},
      {27, "2048"}, {28, "120"},  {29, "3000"}, {30, "4500"}, {31, "555-1212"},
      {32, "Springfield, IL"},   {33, "L33"},
  };
  // Each unused line is looked up by its one-based number, and a failure names that line.
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  // A file that is read whole raises no console notice.
  EXPECT_EQ(notices, 0);
}

TEST_F(SfDoorsTest, WhatTheFileDoesNotGive) {
  const DoorSession s = Read(kBoardLines);
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_EQ(s.TimesOn, 1);
  // The file carries no last date, so the date is taken from the clock, written as MM-DD-YY.
  // TimesOn defaults to 1.
  EXPECT_EQ(s.LastDateOn, "03-07-94");
  // Minutes used count from the door's start, not from line 15.
  EXPECT_EQ(s.LogonMinute, 9 * 60 + 5);
}

TEST_F(SfDoorsTest, BlanksAroundEveryLineAreStripped) {
  // Blanks are put on both sides of a text value, on a number, on a flag and after a free-text
  // line.
  std::vector<std::string> lines = With(2, "  JOHN Q DOE  ");
  lines = With(5, " 14400 ", lines);
  lines = With(10, " true ", lines);
  lines = With(32, "Springfield, IL   ", lines);
  const DoorSession s = Read(lines);
  EXPECT_EQ(s.UserName, "JOHN Q DOE");
  EXPECT_EQ(s.ConnectSpeed, "14400");
  // DropFileAsRead holds the stripped value, not the line's raw bytes.
  EXPECT_EQ(s.DropFileAsRead.Line(10), "true");
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.DropFileAsRead.Line(32), "Springfield, IL");
}

TEST_F(SfDoorsTest, ConnectSpeedZeroIsALocalLogon) {
  struct Case {
    const char* line5;
    const char* speed;
  };
  const Case cases[] = {
      {"0", "LOCAL"}, {"LOCAL", "LOCAL"}, {"", "LOCAL"}, {"14400", "14400"}, {"300", "300"},
  };
  for (const Case& c : cases) {
    const DoorSession s = Read(With(5, c.line5));
    EXPECT_EQ(s.ConnectSpeed, c.speed) << c.line5;
    EXPECT_EQ(s.ComPort, 2) << c.line5;
  }
}

TEST_F(SfDoorsTest, APortOutsideOneToFifteenIsALocalSession) {
  struct Case {
    const char* line6;
    int port;
    bool local;
  };
  const Case cases[] = {
      {"1", 1, false}, {"15", 15, false}, {"0", 0, true}, {"16", 0, true},
      {"-1", 0, true}, {"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "port \"" << c.line6 << '"');
    const DoorSession s = Read(With(6, c.line6));
    EXPECT_EQ(s.ComPort, c.port);
    EXPECT_EQ(s.LocalMode, c.local);
    EXPECT_EQ(s.ConnectSpeed, c.local ? "LOCAL" : "14400");
  }
}

TEST_F(SfDoorsTest, TheAnsiLineTurnsOnAnsiAndColourTogether) {
  struct Case {
    const char* line10;
    bool on;
  };
  const Case cases[] = {
      {"TRUE", true}, {"true", true}, {"True", true}, {"FALSE", false}, {"Y", false}, {"", false},
  };
  for (const Case& c : cases) {
    // Only TRUE, in any case, turns ANSI and colour on. Y and an empty line leave both off.
    const DoorSession s = Read(With(10, c.line10));
    EXPECT_EQ(s.AnsiTerminal, c.on) << c.line10;
    EXPECT_EQ(s.ColourAllowed, c.on) << c.line10;
  }
}

TEST_F(SfDoorsTest, ErrorCorrectingIsTrueInAnyCase) {
  for (const char* yes : {"TRUE", "true"}) EXPECT_TRUE(Read(With(21, yes)).ErrorCorrecting);
  for (const char* no : {"FALSE", "Y", ""}) EXPECT_FALSE(Read(With(21, no)).ErrorCorrecting);
}

TEST_F(SfDoorsTest, LogonTimeFromSecondsSinceMidnight) {
  struct Case {
    const char* line15;
    const char* time;
  };
  const Case cases[] = {
      {"52320", "14:32"}, {"3723", "1:2"}, {"0", "0:0"}, {"86399", "23:59"},
      {"3659", "1:0"},     // fractions of a minute are dropped
      {"", "09:05"},       // no logon time: the door's start stays on the status line
  };
  for (const Case& c : cases) {
    // 3723 seconds is 62 minutes, shown as 1:2 because neither hours nor minutes are zero-padded.
    // 86399 seconds is 1439.98 minutes, cut to 1439, which gives 23:59. LogonMinute is 545 in
    // every case because it comes from the door's start.
    const DoorSession s = Read(With(15, c.line15));
    EXPECT_EQ(s.LogonTimeText, c.time) << c.line15;
    EXPECT_EQ(s.LogonMinute, 9 * 60 + 5) << c.line15;
  }
}

TEST_F(SfDoorsTest, AShortFileReadsItsMissingLinesAsEmpty) {
  const DoorSession s = Read(FirstLines(11));
  EXPECT_EQ(s.SecurityLevel, 100);
  EXPECT_EQ(s.Uploads, 0);
  EXPECT_EQ(s.Node, 0);
  EXPECT_EQ(s.DropFileAsRead.Line(32), "");
  EXPECT_FALSE(s.ErrorCorrecting);
  EXPECT_EQ(s.DropFileAsRead.Line(33), "");
  EXPECT_EQ(s.LogonTimeText, "09:05");
}

TEST_F(SfDoorsTest, LineEndsOfEveryKind) {
  const std::string lf = "27\nJOHN Q DOE\nSECRET\nJOHN\n14400\n2\n45\n88\nL9\nTRUE\n100\n";
  const std::string mixed =
      "27\r\nJOHN Q DOE\nSECRET\r\nJOHN\n14400\r\n2\n45\r88\nL9\r\nTRUE\r100";
  for (const std::string& bytes : {lf, mixed}) {
    const DoorSession s = ReadBytes(bytes);
    EXPECT_EQ(s.UserName, "JOHN Q DOE");
    EXPECT_EQ(s.ComPort, 2);
    EXPECT_EQ(s.TimeLeftAtEntry, 45);
    EXPECT_EQ(s.SecurityLevel, 100);
  }
}

TEST_F(SfDoorsTest, AMissingFileShowsTheNoticeAndIsErrorFiftyThreeAtOneHundredTwenty) {
  DoorSession session = NewSession();
  try {
    // The read must throw. FAIL is reached only if it returns, and the console notice must have
    // gone out exactly once.
    dropfiles::ReadSfDoors(session, context);
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 120);
  }
  EXPECT_EQ(notices, 1);
}

TEST_F(SfDoorsTest, AFileNamedInLowerCaseIsReadAndWrittenInPlace) {
  dir.Write("sfdoors.dat", testsupport::CrLfFile(kBoardLines));
  DoorSession session = NewSession("SFDOORS.DAT");
  dropfiles::ReadDropFile(DropFileType::kSfDoors, session, context);
  EXPECT_EQ(session.UserName, "JOHN Q DOE");
  SpendMinutes(session, 5);
  EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
            dropfiles::WriteBackResult::kWritten);
  EXPECT_FALSE(dir.Exists("SFDOORS.DAT"));
  EXPECT_EQ(testsupport::CrLfLinesOf(dir.Read("sfdoors.dat")), With(7, "40"));
}

TEST_F(SfDoorsTest, WhatTheSessionChangedIsWrittenBack) {
  struct Case {
    const char* what;
    int minutesInDoor;
    std::int16_t adjust;
    std::int32_t security;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nothing changed", 0, 0, 100, kBoardLines},
      {"12 minutes in the door", 12, 0, 100, With(7, "33")},
      {"the sysop gave 10 minutes", 12, -10, 100, With(7, "43")},
      {"the time used up", 45, 0, 100, With(7, "0")},
      {"the sysop lowered the level", 0, 0, 10, With(11, "10")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession s = Read(kBoardLines);
    s.TimeAdjustMinutes = c.adjust;
    SpendMinutes(s, c.minutesInDoor);
    s.SecurityLevel = c.security;
    EXPECT_EQ(WriteBack(s), c.expected);
  }
}

TEST_F(SfDoorsTest, ValuesTheDoorDidNotChangeGoBackAsTheBoardWroteThem) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  // Each case holds a board value that the reader turns into something else (LOCAL, a local port,
  // a parsed number) or that its field cannot hold. Because the session still agrees with what was
  // read, the line goes back untouched.
  const Case cases[] = {
      {"connect speed 0", With(5, "0")},
      {"port 0 made the session local", With(6, "0")},
      {"line 16 with leading zeros", With(16, "0007")},
      {"flags in lower case", With(21, "true", With(10, "true"))},
      {"a logon time past midnight's seconds", With(15, "99999")},
      {"a number too large for its field", With(14, "40000")},
      {"lines past the 33rd", [] {
         // Adds a 34th line and an empty 35th, which the write-back must keep past the format's 33
         // lines.
         std::vector<std::string> lines = kBoardLines;
         lines.push_back("L34");
         lines.push_back("");
         return lines;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession s = Read(c.lines);
    SpendMinutes(s, 0);
    s.UserName = "JOHN Q DOE          ";  // as the player file holds it
    EXPECT_EQ(WriteBack(s), c.lines);
  }
}

TEST_F(SfDoorsTest, TheFileEndsAfterLine32WithoutLine33) {
  // A file of 32 lines comes back with 32 lines; no empty 33rd line is added.
  DoorSession s = Read(FirstLines(32));
  EXPECT_EQ(s.DropFileAsRead.Line(33), "");
  SpendMinutes(s, 0);
  EXPECT_EQ(WriteBack(s), FirstLines(32));
}

TEST_F(SfDoorsTest, AShortFileIsWrittenBackWithThirtyTwoLines) {
  DoorSession s = Read(FirstLines(11));
  SpendMinutes(s, 3);
  std::vector<std::string> expected = With(7, "42", FirstLines(11));
  expected.resize(32);
  EXPECT_EQ(WriteBack(s), expected);
}

TEST_F(SfDoorsTest, ReadThenWrittenWithNothingChangedGivesTheFileBackAsTheBoardWroteIt) {
  std::string bytes;
  // Every line gets two blanks before it, one after it and an LF end. The comparison is on whole
  // bytes, so all the blanks and the LF ends must come back unchanged.
  for (const std::string& line : kBoardLines) bytes += "  " + line + " \n";
  DoorSession s = ReadBytes(bytes);
  EXPECT_EQ(s.UserName, "JOHN Q DOE");
  SpendMinutes(s, 0);
  dropfiles::WriteSfDoors(s, clock.Now());
  EXPECT_EQ(dir.Read("SFDOORS.DAT"), bytes);
}

}  // namespace
