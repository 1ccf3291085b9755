// GTUSER.BBS: the one line cut at its blanks, the security class, the speeds,
// the minutes left from two allowances and the logon time, and a file that
// is never written back.
#include "dropfiles/gtuser.h"

#include <gtest/gtest.h>

#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/error.h"
#include "support/drop_file_fixture.h"

namespace {

using dropfiles::DropFileType;

// The fields of the line; by default class A, Ada Lovelace, a 19200 port at
// 2400 with ANSI, last on 12-25-93, allowances of 60 and 45 minutes, logged
// on at 14:32.
struct GtUserFields {
  // The reader takes the security level from the first character of this field alone, so "#3"
  // reads the same as "#".
  std::string securityClass = "A";
  std::string firstName = "Ada";
  std::string lastName = "Lovelace";
  std::string field4 = "1234";
  // The connect speed is the text after the first comma, or the whole field when it has none; when
  // that text is LOCAL the session is in local mode.
  std::string speeds = "19200,2400";
  std::string terminal = "ANSI";
  std::string date = "12-25-93";
  // The minutes left start from the smaller of the two allowances: with 60 and 45, logged on at
  // 14:32 and read at 15:00, that is 45 - 28 = 17.
  std::string allowanceA = "60";
  std::string allowanceB = "45";
  // Kept as text and also turned into minutes after midnight: 14 * 60 + 32 = 872.
  std::string logon = "14:32";

  // Joins the ten fields with exactly nine single blanks; a field that itself starts with a blank,
  // such as a date of " 12-25-93", puts a second blank before it.
  std::string Line() const {
    return securityClass + " " + firstName + " " + lastName + " " + field4 + " " + speeds + " " +
           terminal + " " + date + " " + allowanceA + " " + allowanceB + " " + logon;
  }
};

// Uses the fixture's session, dir, clock, notice count, PutDropFile and Context(); the
// expectations below assume its clock reads 15:00 unless SetTime moves it.
class GtUserTest : public testsupport::DropFileFixture {
 protected:
  // Clears the session first so no field from an earlier case survives; this also wipes the node
  // and port start-up would have set.
  void Read(const std::string& line) {
    session = {};
    PutDropFile("GTUSER.BBS", line + "\r\n");
    dropfiles::ReadGtUser(session, Context());
  }
  // Returns the code of the RuntimeError the read throws, or 0 when it succeeds; any other
  // exception escapes and fails the test.
  int ReadErrorCode(const std::string& bytes) {
    session = {};
    PutDropFile("GTUSER.BBS", bytes);
    try {
      dropfiles::ReadGtUser(session, Context());
    } catch (const platform::RuntimeError& error) {
      return error.code();
    }
    return 0;
  }
};

TEST_F(GtUserTest, EveryPartOfTheLineIntoItsField) {
  Read(GtUserFields{}.Line());  // at 15:00
  const dropfiles::DoorSession& s = session;
  EXPECT_EQ(s.DropFileType, DropFileType::kGtUser);
  EXPECT_EQ(s.SecurityLevel, 52);
  EXPECT_EQ(s.UserFirstName, "Ada");
  EXPECT_EQ(s.UserName, "Ada Lovelace");
  EXPECT_EQ(s.ConnectSpeed, "2400");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.LastDateOn, "12-25-93");
  EXPECT_EQ(s.LogonTimeText, "14:32");
  EXPECT_EQ(s.LogonMinute, 872);
  EXPECT_EQ(s.TimeLeftAtEntry, 45 - 28);  // the smaller allowance less 14:32 to 15:00
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_EQ(notices, 0);
}

TEST_F(GtUserTest, SecurityClassOfTheFirstCharacter) {
  struct Case {
    char securityClass;
    int level;
  };
  // Digits count down from 62 ('0') to 53 ('9'), capitals from 52 ('A') to 27 ('Z'), small letters
  // from 26 ('a') to 1 ('z'); 'M' is twelve after 'A', so 52 - 12 = 40, and every other character
  // tested, the byte 0xE9 among them, gives 63.
  const Case cases[] = {
      {'0', 62}, {'5', 57}, {'9', 53}, {'A', 52}, {'M', 40}, {'Z', 27},
      {'a', 26}, {'z', 1},  {'#', 63}, {'~', 63}, {'\xE9', 63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropfiles::GtUserSecurityOf(c.securityClass), c.level) << c.securityClass;
  }
  Read(GtUserFields{.securityClass = "z"}.Line());
  EXPECT_EQ(session.SecurityLevel, 1);
  Read(GtUserFields{.securityClass = "#3"}.Line());
  EXPECT_EQ(session.SecurityLevel, 63);
}

TEST_F(GtUserTest, SpeedsOfField5) {
  struct Case {
    const char* field;
    const char* connectSpeed;
    bool local;
  };
  const Case cases[] = {
      {"19200,2400", "2400", false},
      {"2400", "2400", false},
      {"38400,14400,ARQ", "14400,ARQ", false},
      {"LOCAL", "LOCAL", true},
      {"19200,LOCAL", "LOCAL", true},
  };
  for (const Case& c : cases) {
    Read(GtUserFields{.speeds = c.field}.Line());
    EXPECT_EQ(session.ConnectSpeed, c.connectSpeed) << c.field;
    EXPECT_EQ(session.LocalMode, c.local) << c.field;
  }
}

TEST_F(GtUserTest, ColourOnlyForAnsi) {
  Read(GtUserFields{.terminal = "ASCII"}.Line());
  EXPECT_FALSE(session.ColourAllowed);
  Read(GtUserFields{.terminal = "ANSI"}.Line());
  EXPECT_TRUE(session.ColourAllowed);
}

TEST_F(GtUserTest, ALoneSemicolonIsNoLastName) {
  // A semicolon standing alone in the last-name place yields a blank last name, so the joined name
  // ends in two blanks.
  Read(GtUserFields{.lastName = ";"}.Line());
  EXPECT_EQ(session.UserName, "Ada  ");  // the last name a blank
}

TEST_F(GtUserTest, MinutesLeftAreTheSmallerAllowanceLessTheMinutesSinceLogon) {
  struct Case {
    const char* what;
    const char* allowanceA;
    const char* allowanceB;
    const char* logon;
    int hour, minute;
    int left;
  };
  // Worked cases: 23:50 to 00:05 crosses midnight and is 15 minutes, 45 - 15 = 30; 40 is the
  // smaller allowance, 40 - 28 = 12; 20 - 28 = -8 is kept negative, not clamped; 09:15 to 10:00 is
  // 45 minutes off 90.
  const Case cases[] = {
      {"logon before midnight, door after it", "60", "45", "23:50", 0, 5, 30},
      {"the first allowance smaller", "40", "90", "14:32", 15, 0, 12},
      {"an allowance used up before the door", "20", "90", "14:32", 15, 0, -8},
      {"just logged on", "60", "45", "15:00", 15, 0, 45},
      {"the same day", "120", "90", "09:15", 10, 0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock is set before the read, since the reader takes the current time from the fixture's
    // clock.
    SetTime(c.hour, c.minute);
    Read(GtUserFields{.allowanceA = c.allowanceA, .allowanceB = c.allowanceB, .logon = c.logon}
             .Line());
    EXPECT_EQ(session.LogonTimeText, c.logon);
    EXPECT_EQ(session.TimeLeftAtEntry, c.left);
  }
}

TEST_F(GtUserTest, TheDateFieldIsNotEndedByTheCharacterAfterTheBlankBeforeIt) {
  // Two blanks before the date: the date is still field 7, and the
  // allowances after it keep their places.
  Read(GtUserFields{.date = " 12-25-93"}.Line());
  EXPECT_EQ(session.LastDateOn, "12-25-93");
  EXPECT_EQ(session.TimeLeftAtEntry, 45 - 28);
}

TEST_F(GtUserTest, BlanksAroundTheLineAreStrippedAndOnlyTheFirstLineCounts) {
  // Leading and trailing blanks are dropped, and the second line, another caller with class Z, is
  // ignored.
  PutDropFile("gtuser.bbs", "  " + GtUserFields{}.Line() + "  \nZ Bob Smith\n", "GTUSER.BBS");
  dropfiles::ReadGtUser(session, Context());
  EXPECT_EQ(session.SecurityLevel, 52);
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  EXPECT_EQ(session.LogonTimeText, "14:32");
}

TEST_F(GtUserTest, EveryOneOfTheNineBlanksMustBeThere) {
  std::string eightBlanks = GtUserFields{}.Line();
  // Dropping the last blank fuses the second allowance with the logon time; that, too few fields,
  // and a file with no line at all each fail with error 5.
  eightBlanks.erase(eightBlanks.rfind(' '), 1);  // "... 60 4514:32"
  EXPECT_EQ(ReadErrorCode(eightBlanks + "\r\n"), 5);
  EXPECT_EQ(ReadErrorCode("A Ada Lovelace\r\n"), 5);
  EXPECT_EQ(ReadErrorCode(""), 5);
}

TEST_F(GtUserTest, PortAndNodeAreStartUpsAndTheNodeIsAtLeastOne) {
  // Start-up reads them from the configuration before the reader runs.
  PutDropFile("GTUSER.BBS", GtUserFields{}.Line() + "\r\n");
  session.ComPort = 2;
  session.Node = 4;
  dropfiles::ReadGtUser(session, Context());
  EXPECT_EQ(session.ComPort, 2);
  EXPECT_EQ(session.Node, 4);
  // After the clearing Read the node is 0, so the reader raises it to 1.
  Read(GtUserFields{}.Line());  // no configuration line for the node
  EXPECT_EQ(session.Node, 1);
}

TEST_F(GtUserTest, AMissingFileShowsTheNoticeThenFileNotFoundAt45) {
  session.DropFilePath = dir.File("GTUSER.BBS");
  try {
    dropfiles::ReadGtUser(session, Context());
    FAIL() << "a missing file was read";
  } catch (const platform::RuntimeError& error) {
    // Error 53 is file not found and 45 the GTUSER.BBS location; the notice is shown once before
    // the throw.
    EXPECT_EQ(error.code(), 53);
    EXPECT_EQ(error.location(), 45);
  }
  EXPECT_EQ(notices, 1);
}

TEST_F(GtUserTest, ReadThroughTheKindsTableAndNeverWrittenBack) {
  const std::string bytes = GtUserFields{}.Line() + "\r\n";
  PutDropFile("GTUSER.BBS", bytes);
  dropfiles::ReadDropFile(DropFileType::kGtUser, session, Context());
  EXPECT_EQ(session.UserName, "Ada Lovelace");
  // Changed minutes and level still leave nothing to write, and the file's bytes stay exactly as
  // written.
  session.TimeLeftMinutes = 3;
  session.SecurityLevel = 99;
  EXPECT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
            dropfiles::WriteBackResult::kNothingToWrite);
  EXPECT_EQ(dir.Read("GTUSER.BBS"), bytes);
}

}  // namespace
