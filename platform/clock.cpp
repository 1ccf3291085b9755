/*
 * Gives the door its local wall time as a LocalTime, either from the system clock or from a
 * ManualClock that moves only when told. It also produces fixed-width texts and second counts from
 * that time. ManualClock moves by turning date and time into a count of seconds, adding to it, and
 * converting back with two day-count helpers that are each other's inverse.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days since 1970-01-01 of a calendar date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Years are counted from March so that the leap day falls last in the year, which places January
  // and February in the previous year.
  year -= month <= 2 ? 1 : 0;
  // Eras are 400 years of 146097 days each. Subtracting 399 makes the division round down for
  // negative years.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // This gives the day within a March-based year. January, month 1, gives (153 * 10 + 2) / 5 =
  // 306.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // The subtracted constant makes the function's epoch day zero.
  return era * 146097 + dayOfEra - 719468;
}

// The calendar date of a day count since 1970-01-01.
void CivilFromDays(std::int64_t days, LocalTime& t) {
  days += 719468;
  // This is the same era split as in DaysFromCivil, run the other way with downward rounding.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  t.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  // Shifted months 0 to 9 are March to December, and 10 and 11 are January and February. Those two
  // move the year forward by one on the next line.
  t.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
}

std::string TwoDigits(int value) {
  char buffer[16];
  // Values of three or more digits print in full, not cut to two.
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

LocalTime SystemClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const auto sinceEpoch = now.time_since_epoch();
  // Taking the floor to whole seconds keeps the fraction in [0, 1).
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::system_clock::time_point(wholeSeconds));
  tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
  localtime_r(&seconds, &local);
  LocalTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // A leap second shows as second 60; the door's arithmetic knows only 0 to 59.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.fraction = std::chrono::duration<double>(sinceEpoch - wholeSeconds).count();
  return t;
}

ManualClock::ManualClock(LocalTime start) : now_(start) {}

void ManualClock::AdvanceSeconds(double seconds) {
  // A fraction of 0.75 plus 0.5 gives floor(1.25) = 1, leaving a fraction of 0.25 and carrying one
  // second. Going backwards, 0.25 - 0.5 gives -1 and a fraction of 0.75.
  const double wholeSeconds = std::floor(now_.fraction + seconds);
  now_.fraction = now_.fraction + seconds - wholeSeconds;
  if (now_.fraction >= 1.0) now_.fraction = 0.0;  // guards rounding at the top end
  std::int64_t total = DaysFromCivil(now_.year, now_.month, now_.day) * kSecondsPerDay +
                       now_.hour * 3600 + now_.minute * 60 + now_.second +
                       static_cast<std::int64_t>(wholeSeconds);
  // C++ division truncates toward zero, so a negative total leaves a negative remainder. The
  // correction below turns a total of -1 into day -1 at second 86399.
  std::int64_t days = total / kSecondsPerDay;
  std::int64_t secondOfDay = total % kSecondsPerDay;
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    days -= 1;
  }
  CivilFromDays(days, now_);
  now_.hour = static_cast<int>(secondOfDay / 3600);
  now_.minute = static_cast<int>(secondOfDay % 3600 / 60);
  now_.second = static_cast<int>(secondOfDay % 60);
}

std::string DateText(const LocalTime& t) {
  char buffer[32];
  // The order is month, day, then a four-digit year.
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buffer;
}

std::string TimeText(const LocalTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

std::string HourMinuteText(const LocalTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string DateKey(const LocalTime& t) {
  // A two-digit year, month and day with no separators, so keys within one century sort by date.
  return TwoDigits(t.year % 100) + TwoDigits(t.month) + TwoDigits(t.day);
}

std::string MonthText(const LocalTime& t) { return TwoDigits(t.month); }

int MinutesSinceMidnight(const LocalTime& t) { return t.hour * 60 + t.minute; }

std::int32_t SecondsSinceMidnight(const LocalTime& t) {
  return t.hour * 3600 + t.minute * 60 + t.second;
}

double ExactSecondsSinceMidnight(const LocalTime& t) {
  // Adds the fraction to the whole seconds for sub-second precision.
  return SecondsSinceMidnight(t) + t.fraction;
}

}  // namespace platform
