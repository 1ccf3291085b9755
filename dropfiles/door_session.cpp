/*
 * Helpers the drop-file readers and writers share: local-mode values, logon-time parsing, date
 * forms, and the time keeping that turns clock minutes into minutes used and left. SetLogonTime or
 * SetLocalSession fills LogonMinute at start-up; UpdateTimes then derives MinutesUsed from it, and
 * MinutesInDoor and TimeLeftMinutes from DoorStartMinute; MinutesLeftForBoard turns those into the
 * count written back to the board. Computed minutes saturate at the 16-bit fields that hold them.
 */
#include "dropfiles/door_session.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/clock.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// A computed minute count kept within the 16-bit field that holds it.
std::int16_t ClampToInt16(std::int64_t value) {
  // Out-of-range values saturate rather than wrap: 40000 becomes 32767, -40000 becomes -32768.
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max()));
}

// Today as MMDDYY, without separators.
std::string CompactDate(const platform::LocalTime& t) {
  const std::string date = platform::DateText(t);  // MM-DD-YYYY
  // Takes positions 0-1, 3-4 and 8-9 of MM-DD-YYYY, dropping both dashes and the century.
  return date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
}

}  // namespace

std::string DashedDateOf(const platform::LocalTime& t) {
  const std::string date = platform::DateText(t);  // MM-DD-YYYY
  // Keeps "MM-DD-" and appends the year's last two digits.
  return date.substr(0, 6) + date.substr(8, 2);
}

void SetLocalSession(DoorSession& session, const platform::LocalTime& now) {
  session.UserName = "SysOp";
  session.UserFirstName = "SysOp";
  session.TimeLeftAtEntry = 999;
  session.TimesOn = 1;
  session.BbsName = "Local";
  session.ComPort = 1;
  session.LocalMode = true;
  session.Node = 1;
  session.ScreenDisplay = true;
  session.LogonTimeText = platform::HourMinuteText(now);
  session.LogonMinute = LogonMinuteOf(session.LogonTimeText);
  session.LastDateOn = CompactDate(now);
  session.ConnectSpeed = "LOCAL";
  session.AnsiTerminal = true;
  session.ColourAllowed = true;
}

std::int16_t LogonMinuteOf(std::string_view logonTimeText) {
  const std::string_view hours = logonTimeText.substr(0, 2);
  // The minutes are the last two characters whatever the separator, so "14:02" gives 14 x 60 + 2 =
  // 842; a text under two characters is read whole.
  const std::string_view minutes =
      logonTimeText.substr(logonTimeText.size() >= 2 ? logonTimeText.size() - 2 : 0);
  const std::int64_t total = platform::RoundHalfEven(platform::LeadingNumber(hours)) * 60 +
                             platform::RoundHalfEven(platform::LeadingNumber(minutes));
  return ClampToInt16(total);
}

void SetLogonTime(DoorSession& session, std::string_view text, const platform::LocalTime& now) {
  session.LogonTimeText = text.empty() ? platform::HourMinuteText(now) : std::string(text);
  // A negative result means the text is no clock time: the text is kept, and the minute comes from
  // now.
  const int minute = ClockMinutesOf(session.LogonTimeText);
  session.LogonMinute = static_cast<std::int16_t>(
      minute >= 0 ? minute : platform::MinutesSinceMidnight(now));
}

SessionTimes UpdateTimes(DoorSession& session, const platform::LocalTime& now) {
  SessionTimes times;
  const int minuteNow = platform::MinutesSinceMidnight(now);
  times.MinutesInDoor = platform::MinutesBetween(session.DoorStartMinute, minuteNow);
  // Past midnight the minute counts on from the door's start.
  times.NowMinute = session.DoorStartMinute + times.MinutesInDoor;
  // MinutesUsed counts from the logon, not the door's start, so it includes time spent on the
  // board before the door.
  session.MinutesUsed = ClampToInt16(platform::MinutesBetween(session.LogonMinute, minuteNow));
  // In 64 bits, so no term overflows: entry 60, adjustment 5, 20 minutes in the door leave 35;
  // zero or less is stored as 0.
  const std::int64_t left = std::int64_t{session.TimeLeftAtEntry} -
                            session.TimeAdjustMinutes - times.MinutesInDoor;
  session.TimeLeftMinutes = left <= 0 ? std::int16_t{0} : ClampToInt16(left);
  return times;
}

std::int32_t MinutesLeftForBoard(const DoorSession& session, std::string_view minutesAsRead) {
  if (session.TimeLeftMinutes <= 0) return 0;
  const std::int64_t taken = std::int64_t{session.TimeLeftAtEntry} - session.TimeLeftMinutes;
  // Only the minutes the door took come off the file's own count: file 120, entry 120, left 90
  // gives the board 90.
  const std::int64_t left = std::int64_t{Int32Of(minutesAsRead)} - taken;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      left, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace dropfiles
