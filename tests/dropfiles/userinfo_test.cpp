// USERINFO.DAT: read after the DOOR.SYS beside it, its values winning where
// both files give one; only USERINFO.DAT is written back, with every value
// the door did not change as the board wrote it, and the DOOR.SYS is left
// exactly as the board wrote it.
#include "dropfiles/userinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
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

const std::string kSamples = QL_DROPFILE_SAMPLES;
// The DOOR.SYS of the published format description: COM1:, 2400, node 1,
// security level 110, 126 minutes, GR, logon 14:32.
const std::string kDoorSysSample = kSamples + "/DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys";

// A USERINFO.DAT as a board writes it, one value a line.
const std::vector<std::string> kBoardLines = {
    "ADA LOVELACE",    // 1 name
    "14400",           // 2 connect speed
    "8",               // 3
    "Y",               // 4
    "Y",               // 5 error-correcting
    "16:55 12/04/92",  // 6 logon time and date
    "16:56 12/04/92",  // 7
    "358",             // 8 minutes left
    "Y",               // 9
    "5",               // 10
    "7",               // 11
    "WC5",             // 12
    "60",              // 13
    "21",              // 14
    "COUNTESS",        // 15 alias
    "N",               // 16
    "1234",            // 17
    "5678",            // 18
};

// The board's lines with line n replaced.
std::vector<std::string> With(int n, const std::string& text,
                              std::vector<std::string> lines = kBoardLines) {
  lines.resize(std::max(lines.size(), static_cast<std::size_t>(n)));
  lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

// Each test gets a fresh temporary directory holding the sample DOOR.SYS, a manual clock fixed at
// 17:00 on 2024-03-14, and a count of drop-file notices.
class UserInfoTest : public ::testing::Test {
 protected:
  // Every read finds a DOOR.SYS beside the USERINFO.DAT unless a test removes, renames or rewrites
  // it.
  UserInfoTest() { dir.Write("DOOR.SYS", platform::ReadWholeFile(kDoorSysSample)); }

  // Only the path is set; the name given may differ in case from the file on disk, which the
  // lower-case test relies on.
  DoorSession NewSession(const std::string& fileName = "USERINFO.DAT") {
    DoorSession session;
    session.DropFilePath = dir.File(fileName);
    return session;
  }
  // Reads the DOOR.SYS in the directory, then these USERINFO.DAT lines.
  DoorSession ReadBytes(const std::string& bytes) {
    dir.Write("USERINFO.DAT", bytes);
    DoorSession session = NewSession();
    // The fixture's context carries the clock, an empty environment and the notice counter, so a
    // failed read shows up in `notices`.
    dropfiles::ReadDropFile(DropFileType::kUserInfo, session, context);
    return session;
  }
  DoorSession Read(const std::vector<std::string>& lines) {
    return ReadBytes(testsupport::CrLfFile(lines));
  }
  // The DOOR.SYS beside it with line n replaced.
  void DoorSysWith(int n, const std::string& text) {
    // The sample is split into its CRLF lines, one line is swapped in, and the file is rejoined
    // with CRLF, so every other DOOR.SYS line stays the sample's.
    std::vector<std::string> lines =
        testsupport::CrLfLinesOf(platform::ReadWholeFile(kDoorSysSample));
    lines.at(static_cast<std::size_t>(n - 1)) = text;
    dir.Write("DOOR.SYS", testsupport::CrLfFile(lines));
  }
  // The session `minutes` after the door started.
  void SpendMinutes(DoorSession& session, int minutes) {
    // The door clock starts at the fixture's time and a separate clock is moved forward; the
    // fixture's clock is not moved, so WriteBack still passes the start time and the minutes spent
    // reach the write-back only through UpdateTimes.
    testsupport::StartDoorClock(session, clock.Now());
    platform::ManualClock later{clock.Now()};
    later.AdvanceSeconds(minutes * 60);
    dropfiles::UpdateTimes(session, later.Now());
  }
  // USERINFO.DAT's lines after the write-back.
  std::vector<std::string> WriteBack(DoorSession& session) {
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a void function; the file is
    // read back even when the result is wrong.
    EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
              dropfiles::WriteBackResult::kWritten);
    return testsupport::CrLfLinesOf(platform::ReadWholeFile(session.DropFilePath));
  }

  testsupport::TempDir dir;
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 17, 0, 0}};
  // Tests expect 0 after a good read and 1 after a read that fails for a missing file.
  int notices = 0;
  dropfiles::ReaderContext context{
      .clock = clock, .environment = {}, .dropFileNotice = [this] { ++notices; }};
};

TEST_F(UserInfoTest, EveryLineOfTheFormatOverTheDoorSys) {
  const DoorSession s = Read(kBoardLines);
  EXPECT_EQ(s.DropFileType, DropFileType::kUserInfo);
  EXPECT_EQ(s.DropFilePath, dir.File("USERINFO.DAT"));
  EXPECT_EQ(s.UserName, "ADA LOVELACE");
  EXPECT_EQ(s.ConnectSpeed, "14400");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.LogonTimeText, "16:55");
  EXPECT_EQ(s.LogonMinute, 16 * 60 + 55);
  EXPECT_EQ(s.TimeLeftAtEntry, 358);
  EXPECT_EQ(s.UserAlias, "COUNTESS");
  // What the door does not use stays in USERINFO.DAT's lines as read, for
  // the write-back; the file has no line 19.
  const std::pair<int, const char*> kept[] = {
      {3, "8"},   {4, "Y"},    {6, "16:55 12/04/92"}, {7, "16:56 12/04/92"}, {9, "Y"},
      {10, "5"},  {11, "7"},   {12, "WC5"},           {13, "60"},            {14, "21"},
      {16, "N"},  {17, "1234"}, {18, "5678"},          {19, ""},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  // The rest is the DOOR.SYS's.
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.Node, 1);
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_TRUE(s.ColourAllowed);
  // Times on and the last date have no USERINFO.DAT line, so they come only from the DOOR.SYS
  // sample.
  EXPECT_EQ(s.TimesOn, 1456);
  EXPECT_EQ(s.LastDateOn, "03-14-88");
  EXPECT_EQ(notices, 0);
}

TEST_F(UserInfoTest, ConnectSpeedReplacesTheDoorSysOneButThePortLineStillDecides) {
  struct Case {
    const char* what;
    const char* doorSysPort;
    const char* line2;
    const char* speed;
    int port;
    bool local;
  };
  const Case cases[] = {
      {"a port and a speed", "COM1:", "14400", "14400", 1, false},
      {"a port and a local logon", "COM1:", "LOCAL", "LOCAL", 1, false},
      {"no port: local whatever the speed", "COM0:", "14400", "LOCAL", 0, true},
      {"a port past 15", "COM16", "14400", "LOCAL", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSysWith(1, c.doorSysPort);
    const DoorSession s = Read(With(2, c.line2));
    EXPECT_EQ(s.ConnectSpeed, c.speed);
    EXPECT_EQ(s.ComPort, c.port);
    EXPECT_EQ(s.LocalMode, c.local);
  }
}

TEST_F(UserInfoTest, LogonTimeFromTheFirstFiveCharactersOfLineSix) {
  struct Case {
    const char* line6;
    const char* time;
    int minute;
  };
  const Case cases[] = {
      {"16:55 12/04/92", "16:55", 1015},
      {"9:05 03/07/94", "9:05", 545},
      {"00:00", "00:00", 0},
      {"", "14:32", 872},    // no time: the DOOR.SYS's line 44 stays
      {"N", "14:32", 872},
  };
  for (const Case& c : cases) {
    const DoorSession s = Read(With(6, c.line6));
    EXPECT_EQ(s.LogonTimeText, c.time) << c.line6;
    EXPECT_EQ(s.LogonMinute, c.minute) << c.line6;
  }
}

TEST_F(UserInfoTest, ErrorCorrectingIsAYesFlag) {
  // Only a single Y, in either case, is true; "YES" and an empty line are false.
  for (const char* yes : {"Y", "y"}) EXPECT_TRUE(Read(With(5, yes)).ErrorCorrecting) << yes;
  for (const char* no : {"N", "YES", ""}) EXPECT_FALSE(Read(With(5, no)).ErrorCorrecting) << no;
}

TEST_F(UserInfoTest, NineteenLinesReadWithBlanksStrippedAndGivenBackAsWritten) {
  std::vector<std::string> lines = With(19, "  03/01/24  ");
  lines = With(1, "  ADA LOVELACE ", lines);
  lines = With(15, " COUNTESS", lines);
  DoorSession s = Read(lines);
  EXPECT_EQ(s.UserName, "ADA LOVELACE");
  EXPECT_EQ(s.UserAlias, "COUNTESS");
  EXPECT_EQ(s.DropFileAsRead.Line(19), "03/01/24");
  // Zero minutes spent keeps the minutes left at 358, so no line differs from what was read.
  SpendMinutes(s, 0);
  EXPECT_EQ(WriteBack(s), lines);
}

TEST_F(UserInfoTest, AShortFileReadsItsMissingLinesAsEmpty) {
  // Through the minutes left (line 8), the one line the door writes back
  // into; the rest is missing.
  DoorSession s = Read({"ADA LOVELACE", "14400", "8", "", "", "", "", "45"});
  EXPECT_EQ(s.UserName, "ADA LOVELACE");
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_EQ(s.UserAlias, "");
  EXPECT_EQ(s.LogonTimeText, "14:32");
  SpendMinutes(s, 0);
  EXPECT_EQ(WriteBack(s), (std::vector<std::string>{"ADA LOVELACE", "14400", "8", "", "", "",
                                                     "", "45", "", "", "", "", "", "", "", "",
                                                     "", ""}));
}

// The DOOR.SYS is read before the USERINFO.DAT, so its absence fails with location 30 even though
// the USERINFO.DAT is there, and one notice is given.
TEST_F(UserInfoTest, TheDoorSysIsCheckedFirst) {
  dir.Write("USERINFO.DAT", testsupport::CrLfFile(kBoardLines));
  std::filesystem::remove(dir.File("DOOR.SYS"));
  DoorSession session = NewSession();
  try {
    dropfiles::ReadDropFile(DropFileType::kUserInfo, session, context);
    FAIL() << "read without a DOOR.SYS";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 30);
  }
  EXPECT_EQ(notices, 1);
}

// The fixture wrote no USERINFO.DAT, so the DOOR.SYS reads and the failure comes at location 75.
TEST_F(UserInfoTest, AMissingUserInfoIsErrorFiftyThreeAtSeventyFive) {
  DoorSession session = NewSession();
  try {
    dropfiles::ReadDropFile(DropFileType::kUserInfo, session, context);
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 75);
  }
  EXPECT_EQ(notices, 1);
}

// Both files are found under lower-case names though the session asks for upper case; the
// write-back goes to the lower-case file and makes no upper-case one. 358 less 8 minutes gives
// 350.
TEST_F(UserInfoTest, FilesNamedInLowerCase) {
  std::filesystem::rename(dir.File("DOOR.SYS"), dir.File("door.sys"));
  dir.Write("userinfo.dat", testsupport::CrLfFile(kBoardLines));
  DoorSession s = NewSession("USERINFO.DAT");
  dropfiles::ReadDropFile(DropFileType::kUserInfo, s, context);
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.UserName, "ADA LOVELACE");
  SpendMinutes(s, 8);
  EXPECT_EQ(WriteBack(s), With(8, "350"));
  EXPECT_FALSE(dir.Exists("USERINFO.DAT"));
  EXPECT_EQ(testsupport::CrLfLinesOf(dir.Read("userinfo.dat")), With(8, "350"));
}

TEST_F(UserInfoTest, WhatTheSessionChangedIsWrittenBack) {
  struct Case {
    const char* what;
    int minutesInDoor;
    std::int16_t adjust;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nothing changed", 0, 0, kBoardLines},
      {"12 minutes in the door", 12, 0, With(8, "346")},
      {"the sysop took 10 minutes", 12, 10, With(8, "336")},
      {"the time used up", 400, 0, With(8, "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession s = Read(kBoardLines);
    s.TimeAdjustMinutes = c.adjust;
    SpendMinutes(s, c.minutesInDoor);
    EXPECT_EQ(WriteBack(s), c.expected);
  }
}

TEST_F(UserInfoTest, ValuesTheDoorDidNotChangeGoBackAsTheBoardWroteThem) {
  // The stored 20-character player name and a raised security level change
  // nothing in USERINFO.DAT; nor does a connect speed the port made local.
  std::vector<std::string> lines = With(2, "LOCAL", With(10, "0005"));
  lines.push_back("03/01/24");
  lines.push_back("EXTRA");
  DoorSession s = Read(lines);
  SpendMinutes(s, 0);
  // A name padded to 20 characters and a changed security level are not written into USERINFO.DAT.
  s.UserName = "ADA LOVELACE        ";
  s.SecurityLevel = 255;
  EXPECT_EQ(WriteBack(s), lines);
}

// For each sample DOOR.SYS the USERINFO.DAT gets 358-20 = 338 minutes, and the DOOR.SYS bytes are
// compared whole, line endings included.
TEST_F(UserInfoTest, TheDoorSysStaysAsTheBoardWroteIt) {
  // Every published DOOR.SYS beside a USERINFO.DAT, after a session that
  // changed what a DOOR.SYS write-back would write: its bytes are untouched.
  for (const std::string& doorSys : testsupport::FilesIn(kSamples + "/DOOR.SYS")) {
    SCOPED_TRACE(doorSys);
    const std::string bytes = platform::ReadWholeFile(doorSys);
    dir.Write("DOOR.SYS", bytes);
    DoorSession s = Read(kBoardLines);
    SpendMinutes(s, 20);
    s.SecurityLevel += 5;
    s.PrinterOn = !s.PrinterOn;
    s.UserName = "ADA LOVELACE        ";
    EXPECT_EQ(WriteBack(s), With(8, "338"));
    EXPECT_EQ(dir.Read("DOOR.SYS"), bytes);
  }
}

// The published samples, with the values worked out from their lines.
struct Sample {
  const char* file;
  const char* name;
  bool errorCorrecting;
  const char* logonLine;
  const char* logonTime;
  int logonMinute;
  const char* line7;
  int minutes;
  const char* line9;
  const char* line12;
  const char* line13;
  const char* line14;
  const char* alias;
};

TEST_F(UserInfoTest, PublishedSamples) {
  const Sample samples[] = {
      {"DOCEXAMPLE-uparm11-18line.dat", "DOUG MCCLELLAN", false, "16:55 12/04/92", "16:55", 1015,
       "16:56 12/04/92", 358, "Y", "WC5", "0", "21", "CLOUDBASE! SYSOP"},
      {"DOCEXAMPLE-wildcat30-wc30rec-18line.dat", "Jim Harrer", true, "14:22 02/22/91", "14:22",
       862, "14:28 02/22/91", 52, "N", "NEWUSER", "60", "1", "THEBOSS"},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    const DoorSession s =
        ReadBytes(platform::ReadWholeFile(kSamples + "/USERINFO.DAT/" + sample.file));
    EXPECT_EQ(s.UserName, sample.name);
    EXPECT_EQ(s.ConnectSpeed, "LOCAL");
    EXPECT_EQ(s.ErrorCorrecting, sample.errorCorrecting);
    EXPECT_EQ(s.LogonTimeText, sample.logonTime);
    EXPECT_EQ(s.LogonMinute, sample.logonMinute);
    EXPECT_EQ(s.TimeLeftAtEntry, sample.minutes);
    EXPECT_EQ(s.UserAlias, sample.alias);
    // Neither USERINFO.DAT line sets the security level, so it is the DOOR.SYS sample's 110.
    EXPECT_EQ(s.SecurityLevel, 110);  // from the DOOR.SYS
    const std::pair<int, const char*> kept[] = {
        {3, "8"},  {4, "Y"},  {6, sample.logonLine}, {7, sample.line7}, {9, sample.line9},
        {10, "0"}, {11, "0"}, {12, sample.line12},   {13, sample.line13}, {14, sample.line14},
        {16, "N"}, {17, "0"}, {18, "0"},
    };
    for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
  }
}

// With no minutes spent each sample comes back byte for byte, line endings included, and the
// DOOR.SYS still equals the sample it was copied from.
TEST_F(UserInfoTest, EverySampleIsWrittenBackAsRead) {
  for (const std::string& path : testsupport::FilesIn(kSamples + "/USERINFO.DAT")) {
    SCOPED_TRACE(path);
    const std::string bytes = platform::ReadWholeFile(path);
    DoorSession s = ReadBytes(bytes);
    SpendMinutes(s, 0);
    WriteBack(s);
    EXPECT_EQ(dir.Read("USERINFO.DAT"), bytes);
    EXPECT_EQ(dir.Read("DOOR.SYS"), platform::ReadWholeFile(kDoorSysSample));
  }
}

// 30 minutes leave 358-30 = 328 and 52-30 = 22.
TEST_F(UserInfoTest, EverySampleIsWrittenBackWithTheMinutesLeft) {
  // uparm11: 358 minutes, wildcat30: 52; 30 minutes in the door.
  const std::pair<const char*, const char*> samples[] = {
      {"DOCEXAMPLE-uparm11-18line.dat", "328"},
      {"DOCEXAMPLE-wildcat30-wc30rec-18line.dat", "22"},
  };
  for (const auto& [file, minutes] : samples) {
    SCOPED_TRACE(file);
    const std::string bytes = platform::ReadWholeFile(kSamples + "/USERINFO.DAT/" + file);
    DoorSession s = ReadBytes(bytes);
    SpendMinutes(s, 30);
    std::vector<std::string> expected = testsupport::CrLfLinesOf(bytes);
    expected.at(7) = minutes;
    EXPECT_EQ(WriteBack(s), expected);
  }
}

}  // namespace
