// The clock: a hand-driven clock that keeps the calendar, and the date and
// time texts built from it.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

using platform::LocalTime;

// Builds a LocalTime field by field; the fraction defaults to zero.
LocalTime At(int year, int month, int day, int hour, int minute, int second,
             double fraction = 0.0) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.fraction = fraction;
  return t;
}

void ExpectSameTime(const LocalTime& got, const LocalTime& want) {
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.month, want.month);
  EXPECT_EQ(got.day, want.day);
  EXPECT_EQ(got.hour, want.hour);
  EXPECT_EQ(got.minute, want.minute);
  EXPECT_EQ(got.second, want.second);
  // The fraction comes out of floating-point arithmetic, so it is compared within 1e-9 rather than
  // exactly.
  EXPECT_NEAR(got.fraction, want.fraction, 1e-9);
}

TEST(ManualClockTest, StandsStillUntilMoved) {
  // A ManualClock returns exactly the time it was given, with no change between calls, until Set
  // or AdvanceSeconds moves it.
  platform::ManualClock clock(At(1994, 3, 17, 9, 5, 3));
  ExpectSameTime(clock.Now(), At(1994, 3, 17, 9, 5, 3));
  clock.Set(At(2001, 7, 4, 12, 0, 0));
  ExpectSameTime(clock.Now(), At(2001, 7, 4, 12, 0, 0));
}

TEST(ManualClockTest, AdvanceFollowsTheCalendar) {
  struct Case {
    const char* what;
    LocalTime start;
    double seconds;
    LocalTime end;
  };
  // The cases check each carry: 1900 is not a leap year but 2000 is. March 1994 to March 1995
  // crosses no 29 February, so 365 days is exactly a year. 3.75 s plus 0.5 s gives 4.25 s, and
  // 0.25 s minus 0.5 s borrows a second to give 59.75 s on the day before.
  const Case cases[] = {
      {"within a minute", At(1994, 3, 17, 9, 5, 3), 10, At(1994, 3, 17, 9, 5, 13)},
      {"minute and hour carry", At(1994, 3, 17, 9, 59, 50), 15, At(1994, 3, 17, 10, 0, 5)},
      {"midnight", At(1994, 3, 17, 23, 59, 30), 45, At(1994, 3, 18, 0, 0, 15)},
      {"end of a 31-day month", At(1994, 1, 31, 23, 59, 59), 1, At(1994, 2, 1, 0, 0, 0)},
      {"end of a 30-day month", At(1994, 4, 30, 23, 0, 0), 3600, At(1994, 5, 1, 0, 0, 0)},
      {"February of a common year", At(1994, 2, 28, 12, 0, 0), 86400, At(1994, 3, 1, 12, 0, 0)},
      {"February of a leap year", At(1996, 2, 28, 12, 0, 0), 86400, At(1996, 2, 29, 12, 0, 0)},
      {"leap day to March", At(1996, 2, 29, 23, 59, 59), 1, At(1996, 3, 1, 0, 0, 0)},
      {"2000 is a leap year", At(2000, 2, 28, 0, 0, 0), 86400, At(2000, 2, 29, 0, 0, 0)},
      {"1900 is not", At(1900, 2, 28, 0, 0, 0), 86400, At(1900, 3, 1, 0, 0, 0)},
      {"end of the year", At(1999, 12, 31, 23, 59, 59), 1, At(2000, 1, 1, 0, 0, 0)},
      {"a whole year", At(1994, 3, 1, 8, 0, 0), 365 * 86400.0, At(1995, 3, 1, 8, 0, 0)},
      {"fractions carry", At(1994, 3, 17, 9, 5, 3, 0.75), 0.5, At(1994, 3, 17, 9, 5, 4, 0.25)},
      {"backwards over new year", At(2000, 1, 1, 0, 0, 0), -1, At(1999, 12, 31, 23, 59, 59)},
      {"backwards with a fraction", At(2000, 1, 1, 0, 0, 0, 0.25), -0.5,
       At(1999, 12, 31, 23, 59, 59, 0.75)},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case it came from.
    SCOPED_TRACE(c.what);
    platform::ManualClock clock(c.start);
    clock.AdvanceSeconds(c.seconds);
    ExpectSameTime(clock.Now(), c.end);
  }
}

TEST(ClockTextTest, DateAndTimeTexts) {
  struct Case {
    LocalTime t;
    const char* date;
    const char* time;
    const char* hourMinute;
    const char* key;
    const char* month;
  };
  // Dates read month-day-year with dashes. The key is a two-digit year, month and day, so 2000
  // gives "000101" and 2005 gives "051231". Every field is zero-padded to two digits.
  const Case cases[] = {
      {At(1994, 3, 7, 9, 5, 3), "03-07-1994", "09:05:03", "09:05", "940307", "03"},
      {At(1994, 3, 17, 0, 0, 0), "03-17-1994", "00:00:00", "00:00", "940317", "03"},
      {At(2005, 12, 31, 23, 59, 59), "12-31-2005", "23:59:59", "23:59", "051231", "12"},
      {At(2000, 1, 1, 14, 32, 0), "01-01-2000", "14:32:00", "14:32", "000101", "01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::DateText(c.t), c.date);
    EXPECT_EQ(platform::TimeText(c.t), c.time);
    EXPECT_EQ(platform::HourMinuteText(c.t), c.hourMinute);
    EXPECT_EQ(platform::DateKey(c.t), c.key);
    EXPECT_EQ(platform::MonthText(c.t), c.month);
  }
}

TEST(ClockTextTest, CountsSinceMidnight) {
  struct Case {
    LocalTime t;
    int minutes;
    int seconds;
    double exact;
  };
  const Case cases[] = {
      {At(1994, 3, 7, 0, 0, 0), 0, 0, 0.0},
      {At(1994, 3, 7, 9, 5, 3, 0.25), 545, 32703, 32703.25},
      {At(1994, 3, 7, 23, 50, 0), 1430, 85800, 85800.0},
      {At(1994, 3, 7, 23, 59, 59, 0.5), 1439, 86399, 86399.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MinutesSinceMidnight(c.t), c.minutes);
    EXPECT_EQ(platform::SecondsSinceMidnight(c.t), c.seconds);
    EXPECT_DOUBLE_EQ(platform::ExactSecondsSinceMidnight(c.t), c.exact);
  }
}

// From one reading to a later one: a later reading below the earlier one
// passed midnight, whatever the unit.
TEST(ClockTextTest, TimesBetweenTwoReadingsCountAcrossMidnight) {
  struct Case {
    LocalTime from, to;
    int minutes;
    std::int32_t seconds;
    double exact;
  };
  // Each count is taken on its own unit: 23:59 to 00:01 is 1 - 1439 + 1440 = 2 minutes. In the
  // last case 23:59:59.75 to 00:00:00.25 is 1 minute, 1 second and 0.5 exact seconds, because each
  // unit drops the fraction before the difference is taken. Two equal readings give 0, not a whole
  // day.
  const Case cases[] = {
      // The same moment: nothing has passed.
      {At(1994, 3, 7, 12, 0, 0), At(1994, 3, 7, 12, 0, 0), 0, 0, 0.0},
      {At(1994, 3, 7, 9, 5, 3, 0.25), At(1994, 3, 7, 9, 7, 4, 0.75), 2, 121, 121.5},
      // An idle period from 23:59:00 to 00:01:00 is two minutes.
      {At(1994, 3, 7, 23, 59, 0), At(1994, 3, 8, 0, 1, 0), 2, 120, 120.0},
      // A chat from 23:50 to 00:10 lasts twenty minutes.
      {At(1994, 3, 7, 23, 50, 0), At(1994, 3, 8, 0, 10, 0), 20, 1200, 1200.0},
      {At(1994, 3, 7, 23, 59, 59, 0.75), At(1994, 3, 8, 0, 0, 0, 0.25), 1, 1, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MinutesBetween(platform::MinutesSinceMidnight(c.from),
                                       platform::MinutesSinceMidnight(c.to)),
              c.minutes);
    EXPECT_EQ(platform::SecondsBetween(platform::SecondsSinceMidnight(c.from),
                                       platform::SecondsSinceMidnight(c.to)),
              c.seconds);
    EXPECT_DOUBLE_EQ(platform::ExactSecondsBetween(platform::ExactSecondsSinceMidnight(c.from),
                                                   platform::ExactSecondsSinceMidnight(c.to)),
                     c.exact);
  }
}

TEST(SystemClockTest, GivesAPlausibleLocalTime) {
  // Reads the real time, so only ranges can be checked.
  const LocalTime t = platform::SystemClock().Now();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.second, 59);
  EXPECT_GE(t.fraction, 0.0);
  EXPECT_LT(t.fraction, 1.0);
}

}  // namespace
