// The door session record: local-mode values and the time keeping across
// midnight.
#include "dropfiles/door_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"

namespace {

using dropfiles::DoorSession;

platform::LocalTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  platform::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// A local session at 09:05:03 on 7 March 1994. The minute of logon is 9*60+5 = 545, the seconds do
// not appear in the time text, and the last-call date is month, day and two year digits with no
// separators.
TEST(LocalSessionTest, ValuesOfASessionWithoutBbs) {
  DoorSession session;
  dropfiles::SetLocalSession(session, At(1994, 3, 7, 9, 5, 3));
  EXPECT_EQ(session.UserName, "SysOp");
  EXPECT_EQ(session.UserFirstName, "SysOp");
  EXPECT_EQ(session.TimeLeftAtEntry, 999);
  EXPECT_EQ(session.TimesOn, 1);
  EXPECT_EQ(session.BbsName, "Local");
  EXPECT_EQ(session.ComPort, 1);
  EXPECT_TRUE(session.LocalMode);
  EXPECT_EQ(session.Node, 1);
  EXPECT_TRUE(session.ScreenDisplay);
  EXPECT_EQ(session.LogonTimeText, "09:05");
  EXPECT_EQ(session.LogonMinute, 9 * 60 + 5);
  EXPECT_EQ(session.LastDateOn, "030794");
  EXPECT_EQ(session.ConnectSpeed, "LOCAL");
  EXPECT_TRUE(session.AnsiTerminal);
  EXPECT_TRUE(session.ColourAllowed);
  EXPECT_EQ(session.DropFileType, dropfiles::DropFileType::kNone);
  EXPECT_EQ(session.SecurityLevel, 0);
}

// Here 2005 gives only its last two digits, 05. The time 23:59 is the last minute of the day:
// 23*60+59 = 1439.
TEST(LocalSessionTest, DateOfTheLastCallUsesTwoYearDigits) {
  DoorSession session;
  dropfiles::SetLocalSession(session, At(2005, 12, 31, 23, 59));
  EXPECT_EQ(session.LastDateOn, "123105");
  EXPECT_EQ(session.LogonTimeText, "23:59");
  EXPECT_EQ(session.LogonMinute, 1439);
}

// LogonMinuteOf takes hours from the first two characters and minutes from the last two, whatever
// lies between. Texts of other shapes show what that gives: " 9:05" still reads 9 and 05, so 545.
TEST(LogonMinuteTest, HoursFromTheFirstTwoMinutesFromTheLastTwo) {
  struct Case {
    const char* text;
    int minute;
  };
  const Case cases[] = {
      {"09:05", 545},  {"00:00", 0},    {"23:59", 1439}, {"14:32", 872},
      {"4:59 pm", 240},  // "4:" gives 4, "pm" gives 0
      {"1:2", 60},       // "1:" gives 1, ":2" gives 0
      {" 9:05", 545},    // " 9": blanks before a number are skipped
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropfiles::LogonMinuteOf(c.text), c.minute) << '"' << c.text << '"';
  }
}

// SetLogonTime keeps a given text unchanged but reads its minute with am/pm understood. So "4:59
// pm" gives 16*60+59 = 1019 here, where LogonMinuteOf gives 240. An empty text becomes the clock's
// HH:MM, and text with no clock time takes the clock's minute, 15*60 = 900.
TEST(LogonTimeTest, AClockTimeOrTheTimeOfDay) {
  struct Case {
    const char* given;
    const char* text;
    int minute;
  };
  const Case cases[] = {
      {"14:32", "14:32", 872},
      {"4:59 pm", "4:59 pm", 16 * 60 + 59},
      {"", "15:00", 900},  // nothing given: the time of day
      {"N", "N", 900},     // no clock time: kept as the text, the minute of now
  };
  for (const Case& c : cases) {
    DoorSession session;
    dropfiles::SetLogonTime(session, c.given, At(1994, 3, 14, 15, 0, 30));
    EXPECT_EQ(session.LogonTimeText, c.text) << '"' << c.given << '"';
    EXPECT_EQ(session.LogonMinute, c.minute) << '"' << c.given << '"';
  }
}

// The expected values follow these rules. NowMinute is the clock's minute, plus 1440 when it falls
// before the door's start. Minutes used count from logon, with 1440 added when logon is later than
// now. Time left is TimeLeftAtEntry minus minutes in the door minus the adjustment, never below 0.
// For example, the door started at 1430 and the clock reads 00:10, so now is 10+1440 = 1450, 20
// minutes are in the door, and 15-20 is held at 0.
TEST(UpdateTimesTest, FormulasAcrossMidnight) {
  struct Case {
    const char* what;
    std::int16_t doorStart, logon, atEntry, adjust;
    int hour, minute;
    int nowMinute, inDoor, used, left;
  };
  const Case cases[] = {
      {"door started 23:50, clock 00:10", 1430, 1430, 15, 0, 0, 10, 1450, 20, 20, 0},
      {"logon before the door, both before midnight", 1430, 1420, 60, 0, 0, 10, 1450, 20, 30, 40},
      {"logon before midnight, door after it", 5, 1430, 60, 0, 0, 20, 20, 15, 30, 45},
      {"same day", 600, 540, 30, 0, 10, 29, 629, 29, 89, 1},
      {"time exactly used up", 600, 540, 30, 0, 10, 30, 630, 30, 90, 0},
      {"minutes given by the sysop", 600, 540, 30, -10, 10, 30, 630, 30, 90, 10},
      {"minutes taken by the sysop", 600, 540, 30, 5, 10, 10, 610, 10, 70, 15},
      {"at the start", 600, 600, 999, 0, 10, 0, 600, 0, 0, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorSession session;
    session.DoorStartMinute = c.doorStart;
    session.LogonMinute = c.logon;
    session.TimeLeftAtEntry = c.atEntry;
    session.TimeAdjustMinutes = c.adjust;
    // The clock's 30 seconds never round the minute up: 10:29:30 gives 629.
    const dropfiles::SessionTimes times =
        dropfiles::UpdateTimes(session, At(1994, 3, 18, c.hour, c.minute, 30));
    EXPECT_EQ(times.NowMinute, c.nowMinute);
    EXPECT_EQ(times.MinutesInDoor, c.inDoor);
    EXPECT_EQ(session.MinutesUsed, c.used);
    EXPECT_EQ(session.TimeLeftMinutes, c.left);
  }
}

// The sum 32000-0-(-32000) = 64000 does not fit the 16-bit field, so the time left is held at
// 32767, the largest int16_t.
TEST(UpdateTimesTest, TimeLeftStaysWithinItsField) {
  DoorSession session;
  session.DoorStartMinute = 600;
  session.LogonMinute = 600;
  session.TimeLeftAtEntry = 32000;
  session.TimeAdjustMinutes = -32000;  // a sysop who gave a lot of time
  dropfiles::UpdateTimes(session, At(1994, 3, 18, 10, 0));
  EXPECT_EQ(session.TimeLeftMinutes, 32767);
}

}  // namespace
