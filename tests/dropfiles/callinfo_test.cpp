// CALLINFO.BBS: every line the door uses into its field and every other line
// kept as read, the speed codes and the lines that make a session local,
// short and long files, and the write-back that gives every value the door
// did not change back as the board wrote it.
#include "dropfiles/callinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/error.h"
#include "support/drop_file_fixture.h"

namespace {

using dropfiles::DropFileType;

// A remote caller on COM2 at 2400 (code 0) with colour, 45 minutes left,
// logged on at 14:32, node 3, on an error-correcting connection.
std::vector<std::string> CallInfoLines() {
  return {
      "Ada Lovelace",    // 1 name
      "0",               // 2 speed code
      "London, UK",      // 3 city
      "110",             // 4 security
      "45",              // 5 minutes left
      "COLOR",           // 6 graphics
      "ENGINE",          // 7 password
      "1234",            // 8 record number
      "12",              // 9 minutes used
      "10:00",           // 10
      "14:32 03/14/94",  // 11 logon time
      "ABC",             // 12 conferences
      "3",               // 13 files today
      "700",             // 14 daily limit K
      "120",             // 15 K today
      "9",               // 16
      "555-1212",        // 17 phone
      "12/25/93 14:02",  // 18 last call
      "EXPERT",          // 19
      "Z",               // 20 protocol
      "03/01/94",        // 21 last file scan
      "77",              // 22 times on
      "24",              // 23 page length
      "808",             // 24
      "15",              // 25 uploads
      "42",              // 26 downloads
      "8",               // 27
      "REMOTE",          // 28
      "COM2",            // 29 port
      "12/10/15",        // 30 birth date
      "38400",           // 31 port speed
      "FALSE",           // 32
      "MNP/V42",         // 33 connection
      "03/14/94 14:32",  // 34
      "3",               // 35 node
      "0",               // 36
  };
}

std::vector<std::string> With(std::vector<std::string> lines, int n, const std::string& text) {
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

std::vector<std::string> FirstLines(std::vector<std::string> lines, std::size_t count) {
  lines.resize(count);
  return lines;
}

class CallInfoTest : public testsupport::DropFileFixture {
 protected:
  void Read(const std::vector<std::string>& lines) {
    PutDropFile("CALLINFO.BBS", CrLf(lines));
    dropfiles::ReadCallInfo(session, Context());
  }
  // The session as read, with no time gone and the minutes used as the
  // board counted them: a write-back that changes nothing.
  void NothingChanged(std::int16_t minutesUsed) {
    session.TimeLeftMinutes = session.TimeLeftAtEntry;
    session.MinutesUsed = minutesUsed;
  }
  std::vector<std::string> Written() {
    dropfiles::WriteCallInfo(session, clock.Now());
    return WrittenLinesOf(dir.Read("CALLINFO.BBS"));
  }
  int ReadErrorCode(const std::string& bytes) {
    PutDropFile("CALLINFO.BBS", bytes);
    try {
      dropfiles::ReadCallInfo(session, Context());
    } catch (const platform::RuntimeError& error) {
      return error.code();
    }
    return 0;
  }
};

TEST_F(CallInfoTest, EveryLineIntoItsField) {
  Read(CallInfoLines());
  const dropfiles::DoorSession& s = session;
  EXPECT_EQ(s.DropFileType, DropFileType::kCallInfo);
  EXPECT_EQ(s.UserName, "Ada Lovelace");
  EXPECT_EQ(s.ConnectSpeed, "2400");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.MinutesUsed, 0);  // line 9 is computed afresh, not read
  EXPECT_EQ(s.LogonTimeText, "14:32");
  EXPECT_EQ(s.LogonMinute, 14 * 60 + 32);
  EXPECT_EQ(s.LastDateOn, "12-25-93");
  EXPECT_EQ(s.TimesOn, 77);
  EXPECT_EQ(s.Uploads, 15);
  EXPECT_EQ(s.Downloads, 42);
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.Node, 3);
  EXPECT_TRUE(s.ScreenDisplay);
  // What the door does not use stays in the lines as read, for the write-back.
  const std::pair<int, const char*> kept[] = {
      {3, "London, UK"}, {6, "COLOR"},     {7, "ENGINE"},   {8, "1234"},
      {10, "10:00"},     {11, "14:32 03/14/94"},            {12, "ABC"},
      {13, "3"},         {14, "700"},      {15, "120"},     {16, "9"},
      {17, "555-1212"},  {18, "12/25/93 14:02"},            {19, "EXPERT"},
      {20, "Z"},         {21, "03/01/94"}, {23, "24"},      {24, "808"},
      {27, "8"},         {28, "REMOTE"},   {29, "COM2"},    {30, "12/10/15"},
      {31, "38400"},     {32, "FALSE"},    {33, "MNP/V42"}, {34, "03/14/94 14:32"},
      {36, "0"},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  EXPECT_EQ(notices, 0);
}

TEST_F(CallInfoTest, SpeedCodeAndTheLinesThatMakeTheSessionLocal) {
  struct Case {
    const char* what;
    const char* code;  // line 2
    const char* line28;
    const char* port;  // line 29
    const char* speed;
    bool local;
    int comPort;
  };
  const Case cases[] = {
      {"code 0", "0", "REMOTE", "COM2", "2400", false, 2},
      {"code 4", "4", "REMOTE", "COM2", "19200", false, 2},
      {"code 5 is a local session", "5", "REMOTE", "COM2", "LOCAL", true, 2},
      {"a code outside the table is kept", "7", "REMOTE", "COM2", "7", false, 2},
      {"a speed in place of a code is kept", "14400", "REMOTE", "COM2", "14400", false, 2},
      {"line 28 LOCAL", "0", "LOCAL", "COM2", "LOCAL", true, 2},
      {"line 28 compared in capitals", "3", "Local", "COM2", "LOCAL", true, 2},
      {"port 0", "0", "REMOTE", "COM0", "LOCAL", true, 0},
      {"port 16", "0", "REMOTE", "COM16", "LOCAL", true, 0},
      {"a port with a colon", "0", "REMOTE", "COM2:", "2400", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session = {};
    Read(With(With(With(CallInfoLines(), 2, c.code), 28, c.line28), 29, c.port));
    EXPECT_EQ(session.ConnectSpeed, c.speed);
    EXPECT_EQ(session.LocalMode, c.local);
    EXPECT_EQ(session.ComPort, c.comPort);
  }
}

TEST_F(CallInfoTest, LogonTimeFromTheFirstFiveCharactersOfLine11) {
  struct Case {
    const char* line;
    const char* text;
    int minute;
  };
  const Case cases[] = {
      {"14:32 03/14/94", "14:32", 872},
      {"9:05 03/14/94", "9:05", 545},
      {"00:00", "00:00", 0},
      {"", "15:00", 900},   // no time: the time of day (15:00)
      {"N", "N", 900},      // no clock time: kept, the minute of the time of day
  };
  for (const Case& c : cases) {
    session = {};
    Read(With(CallInfoLines(), 11, c.line));
    EXPECT_EQ(session.LogonTimeText, c.text) << '"' << c.line << '"';
    EXPECT_EQ(session.LogonMinute, c.minute) << '"' << c.line << '"';
  }
}

TEST_F(CallInfoTest, LastDateOnIsTheFirstEightCharactersWithDashes) {
  struct Case {
    const char* line;
    const char* date;
  };
  const Case cases[] = {
      {"12/25/93 14:02", "12-25-93"}, {"05/08/89 12:44", "05-08-89"},
      {"1/2/94 9:00", "1-2-94 9"},    {"12-25-93", "12-25-93"},
      {"", ""},
  };
  for (const Case& c : cases) {
    session = {};
    Read(With(CallInfoLines(), 18, c.line));
    EXPECT_EQ(session.LastDateOn, c.date) << c.line;
  }
}

TEST_F(CallInfoTest, ColourErrorCorrectionAndNode) {
  struct Case {
    int line;
    const char* text;
    bool colour, errorCorrecting;
    int node;
  };
  const Case cases[] = {
      {6, "MONO", false, true, 3},
      {6, "color", true, true, 3},  // boards write either case
      {6, "", false, true, 3},
      {33, "Normal Connection", true, false, 3},
      {33, "V.42bis", true, false, 3},
      {33, "14400/ARQ/MNP5", true, true, 3},
      {35, "0", true, true, 1},  // below 1
      {35, "-2", true, true, 1},
      {35, "", true, true, 1},
      {35, "12", true, true, 12},
  };
  for (const Case& c : cases) {
    session = {};
    Read(With(CallInfoLines(), c.line, c.text));
    EXPECT_EQ(session.ColourAllowed, c.colour) << c.line << " " << c.text;
    EXPECT_EQ(session.ErrorCorrecting, c.errorCorrecting) << c.line << " " << c.text;
    EXPECT_EQ(session.Node, c.node) << c.line << " " << c.text;
  }
}

TEST_F(CallInfoTest, NumbersTooLargeForTheirFieldAreHeldThereAndGoBackAsRead) {
  Read(With(With(With(CallInfoLines(), 5, "40000"), 8, "40000"), 22, "40000"));
  EXPECT_EQ(session.TimeLeftAtEntry, 32767);
  EXPECT_EQ(session.TimesOn, 32767);
  // Five minutes in the door come off the board's own count.
  session.TimeLeftMinutes = 32767 - 5;
  session.MinutesUsed = 12;
  const std::vector<std::string> out = Written();
  EXPECT_EQ(out.at(4), "39995");
  EXPECT_EQ(out.at(7), "40000");
  EXPECT_EQ(out.at(21), "40000");
}

TEST_F(CallInfoTest, AThirtyLineFileIsNodeOneAndComesBackWithThirtySixLines) {
  Read(FirstLines(CallInfoLines(), 30));
  EXPECT_EQ(session.Node, 1);
  EXPECT_FALSE(session.ErrorCorrecting);
  NothingChanged(12);
  std::vector<std::string> expected = FirstLines(CallInfoLines(), 30);
  for (const char* line : {"", "", "", "", "1", ""}) expected.push_back(line);
  EXPECT_EQ(Written(), expected);
}

TEST_F(CallInfoTest, WithoutThePortLineTheFileIsAnIllegalFunctionCall) {
  EXPECT_EQ(ReadErrorCode(CrLf(FirstLines(CallInfoLines(), 28))), 5);
  EXPECT_EQ(ReadErrorCode(CrLf(With(CallInfoLines(), 29, "CO"))), 5);
  // A file without even the lines the door writes back into is no drop file
  // written whole: input past the end.
  EXPECT_EQ(ReadErrorCode(""), platform::errc::kInputPastEnd);
}

TEST_F(CallInfoTest, AMissingFileShowsTheNoticeThenFileNotFoundAt20) {
  session.DropFilePath = dir.File("CALLINFO.BBS");
  try {
    dropfiles::ReadCallInfo(session, Context());
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 20);
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(session.DropFileType, DropFileType::kCallInfo);
}

TEST_F(CallInfoTest, LowerCaseNameAndAnyLineEnds) {
  std::string lfOnly;
  std::string mixed;
  int n = 0;
  for (const std::string& line : CallInfoLines()) {
    lfOnly += line + "\n";
    mixed += line + (++n % 2 ? "\r\n" : "\n");
  }
  for (const std::string& bytes : {lfOnly, mixed}) {
    session = {};
    PutDropFile("callinfo.bbs", bytes, "CALLINFO.BBS");
    dropfiles::ReadCallInfo(session, Context());
    EXPECT_EQ(session.UserName, "Ada Lovelace");
    EXPECT_EQ(session.Node, 3);
    EXPECT_EQ(session.DropFileAsRead.Line(36), "0");
    NothingChanged(12);
    dropfiles::WriteCallInfo(session, clock.Now());
    EXPECT_EQ(dir.Read("callinfo.bbs"), bytes) << "every line ends as the board ended it";
    EXPECT_FALSE(dir.Exists("CALLINFO.BBS"));
  }
}

TEST_F(CallInfoTest, WritesBackWhatTheSessionChangedAndNothingElse) {
  Read(CallInfoLines());
  session.TimeLeftMinutes = 38;  // 7 minutes in the door
  session.MinutesUsed = 35;
  session.SecurityLevel = 10;  // the sysop's level keys
  session.UserName = "ADA LOVELACE        ";  // the player file's spelling
  std::vector<std::string> expected = CallInfoLines();
  expected[3] = "10";  // no blank before it
  expected[4] = "38";
  expected[8] = "35";
  EXPECT_EQ(Written(), expected);
}

TEST_F(CallInfoTest, RoundTripGivesEveryLineBackAsTheBoardWroteIt) {
  std::vector<std::string> lines = CallInfoLines();
  lines[0] = "  Ada Lovelace  ";
  lines[3] = " 110";
  lines[10] = " 14:32 03/14/94 ";
  lines.push_back("a line after the format's last");
  lines.push_back("");
  lines.push_back("and one more");
  Read(lines);
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  EXPECT_EQ(session.SecurityLevel, 110);
  NothingChanged(12);
  // Blanks around a value the door did not change stay where the board put
  // them.
  EXPECT_EQ(Written(), lines);
}

TEST_F(CallInfoTest, SpeedCodeGoesBackAsReadEvenWhenTheSessionBecameLocal) {
  struct Case {
    const char* what;
    const char* code;
    const char* line28;
    const char* port;
  };
  const Case cases[] = {
      {"line 28 made it local", "0", "LOCAL", "COM2"},
      {"line 29 made it local", "3", "REMOTE", "COM0"},
      {"both", "4", "LOCAL", "COM0"},
      {"code 5", "5", "REMOTE", "COM2"},
      {"a code outside the table", "7", "REMOTE", "COM2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session = {};
    const std::vector<std::string> lines =
        With(With(With(CallInfoLines(), 2, c.code), 28, c.line28), 29, c.port);
    Read(lines);
    NothingChanged(12);
    EXPECT_EQ(Written(), lines);
  }
}

TEST_F(CallInfoTest, TimeUsedUpIsWrittenAsZero) {
  Read(CallInfoLines());
  session.TimeLeftMinutes = 0;
  session.MinutesUsed = 75;
  const std::vector<std::string> out = Written();
  EXPECT_EQ(out.at(4), "0");
  EXPECT_EQ(out.at(8), "75");
}

TEST_F(CallInfoTest, ReadAndWrittenThroughTheKindsTable) {
  PutDropFile("CALLINFO.BBS", CrLf(CallInfoLines()));
  dropfiles::ReadDropFile(DropFileType::kCallInfo, session, Context());
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  session.TimeLeftMinutes = 40;
  session.MinutesUsed = 12;
  EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
            dropfiles::WriteBackResult::kWritten);
  EXPECT_EQ(WrittenLinesOf(dir.Read("CALLINFO.BBS")), With(CallInfoLines(), 5, "40"));
}

// The sample of the format's description: a local logon (code 5, line 28
// LOCAL, COM0) on a monochrome terminal.
class CallInfoSampleTest : public CallInfoTest {
 protected:
  void SetUp() override {
    sample = FileBytes(std::string(QL_DROPFILE_SAMPLES) +
                       "/CALLINFO.BBS/DOCEXAMPLE-wildcat-synchronet-wiki-36line.bbs");
    ASSERT_EQ(LinesOf(sample).size(), 36u);
    PutDropFile("CALLINFO.BBS", sample);
    dropfiles::ReadCallInfo(session, Context());
  }
  std::string sample;
};

TEST_F(CallInfoSampleTest, Read) {
  const dropfiles::DoorSession& s = session;
  EXPECT_EQ(s.UserName, "Jim Harrer");
  EXPECT_EQ(s.ConnectSpeed, "LOCAL");
  EXPECT_TRUE(s.LocalMode);
  EXPECT_EQ(s.SecurityLevel, 1000);
  EXPECT_EQ(s.TimeLeftAtEntry, 120);
  EXPECT_FALSE(s.ColourAllowed);
  EXPECT_EQ(s.LogonTimeText, "12:44");
  EXPECT_EQ(s.LogonMinute, 12 * 60 + 44);
  EXPECT_EQ(s.LastDateOn, "05-08-89");
  EXPECT_EQ(s.TimesOn, 190);
  EXPECT_EQ(s.Uploads, 0);
  EXPECT_EQ(s.Downloads, 2);
  EXPECT_EQ(s.ComPort, 0);
  EXPECT_FALSE(s.ErrorCorrecting);
  EXPECT_EQ(s.Node, 1);
  const std::pair<int, const char*> kept[] = {
      {3, "Bakersfield, CA"},   {6, "MONO"},           {7, "WCATIS#1"},
      {8, "1"},                 {10, "12:44"},         {11, "12:44 05/08/89"},
      {12, "ABCDEFGHIJKLMNOYZ"}, {13, "0"},            {14, "100"},
      {15, "0"},                {16, "10"},            {17, "555-555-5555"},
      {18, "05/08/89 12:44"},   {19, "NOVICE"},        {20, "All"},
      {21, "04/24/89"},         {23, "23"},            {24, "808"},
      {27, "8"},                {28, "LOCAL"},         {29, "COM0"},
      {30, "06/26/58"},         {31, "38400"},         {32, "FALSE"},
      {33, "Normal Connection"}, {34, "05/08/89 13:44"}, {36, "0"},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
}

TEST_F(CallInfoSampleTest, WrittenBackUnchangedGivesTheSameBytes) {
  NothingChanged(0);
  dropfiles::WriteCallInfo(session, clock.Now());
  EXPECT_EQ(dir.Read("CALLINFO.BBS"), sample);
}

TEST_F(CallInfoSampleTest, WrittenBackAfterTenMinutesInTheDoor) {
  // The door started at 13:44; at 13:54 the caller has been on for 70
  // minutes since the 12:44 logon and has 110 of the 120 left.
  session.DoorStartMinute = 13 * 60 + 44;
  SetTime(13, 54);
  dropfiles::UpdateTimes(session, clock.Now());
  std::vector<std::string> expected = LinesOf(sample);
  expected[4] = "110";
  expected[8] = "70";
  dropfiles::WriteCallInfo(session, clock.Now());
  EXPECT_EQ(WrittenLinesOf(dir.Read("CALLINFO.BBS")), expected);
  EXPECT_EQ(expected[1], "5");  // the code of the local logon, as read
}

}  // namespace
