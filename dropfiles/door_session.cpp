#include "dropfiles/door_session.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// A computed minute count kept within the 16-bit field that holds it.
std::int16_t ClampToInt16(std::int64_t value) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max()));
}

// Today as MMDDYY, without separators.
std::string CompactDate(const platform::LocalTime& t) {
  const std::string date = platform::DateText(t);  // MM-DD-YYYY
  return date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
}

// The connect-speed codes of CALLINFO.BBS and the speeds they stand for.
struct SpeedCode {
  std::string_view code;
  std::string_view speed;
};
constexpr SpeedCode kSpeedCodes[] = {
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
};

}  // namespace

std::string DashedDateOf(const platform::LocalTime& t) {
  const std::string date = platform::DateText(t);  // MM-DD-YYYY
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
  session.PortSpeed = "LOCAL";
  session.AnsiTerminal = true;
  session.ColourAllowed = true;
}

std::int16_t LogonMinuteOf(std::string_view logonTimeText) {
  const std::string_view hours = logonTimeText.substr(0, 2);
  const std::string_view minutes =
      logonTimeText.substr(logonTimeText.size() >= 2 ? logonTimeText.size() - 2 : 0);
  const std::int64_t total = platform::RoundHalfEven(platform::LeadingNumber(hours)) * 60 +
                             platform::RoundHalfEven(platform::LeadingNumber(minutes));
  return ClampToInt16(total);
}

void SetLogonTime(DoorSession& session, std::string_view text, const platform::LocalTime& now) {
  session.LogonTimeText = text.empty() ? platform::HourMinuteText(now) : std::string(text);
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
  session.MinutesUsed = ClampToInt16(platform::MinutesBetween(session.LogonMinute, minuteNow));
  const std::int64_t left = std::int64_t{session.TimeLeftAtEntry} -
                            session.TimeAdjustMinutes - times.MinutesInDoor;
  session.TimeLeftMinutes = left <= 0 ? std::int16_t{0} : ClampToInt16(left);
  return times;
}

std::int32_t MinutesLeftForBoard(const DoorSession& session, std::string_view minutesAsRead) {
  if (session.TimeLeftMinutes <= 0) return 0;
  const std::int64_t taken = std::int64_t{session.TimeLeftAtEntry} - session.TimeLeftMinutes;
  const std::int64_t left = std::int64_t{Int32Of(minutesAsRead)} - taken;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      left, 0, std::numeric_limits<std::int32_t>::max()));
}

void MakeLocal(DoorSession& session) {
  session.ConnectSpeed = "LOCAL";
  session.LocalMode = true;
}

void ApplyPortText(DoorSession& session, std::string_view portText) {
  if (portText.size() < 3) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  session.ComPortText = std::string(portText);
  ApplyPortNumber(session, portText.substr(3));
}

void ApplyPortNumber(DoorSession& session, std::string_view line) {
  // The number is rounded as it is stored; only 1 to 15 name a port.
  const double number = platform::LeadingNumber(line);
  const std::int64_t port = number > 0 && number < 100 ? platform::RoundHalfEven(number) : 0;
  if (port >= 1 && port <= 15) {
    session.ComPort = static_cast<std::int16_t>(port);
    return;
  }
  session.ComPort = 0;
  MakeLocal(session);
}

std::string ConnectSpeedFromCode(std::string_view code) {
  for (const SpeedCode& entry : kSpeedCodes) {
    if (entry.code == code) return std::string(entry.speed);
  }
  return std::string(code);
}

std::string CodeFromConnectSpeed(std::string_view connectSpeed) {
  for (const SpeedCode& entry : kSpeedCodes) {
    if (entry.speed == connectSpeed) return std::string(entry.code);
  }
  return std::string(connectSpeed);
}

void RequireDropFile(std::string_view path, int locationCode,
                     const std::function<void()>& notice) {
  if (platform::FileReadable(path)) return;
  if (notice) notice();
  const bool notAFile = platform::FileExists(path) && !platform::IsRegularFile(path);
  throw platform::RuntimeError(
      notAFile ? platform::errc::kFileAccessError : platform::errc::kFileNotFound, locationCode);
}

DropFileLines ReadTextDropFile(std::string_view path, const TextDropFileForm& form,
                               const std::function<void()>& notice) {
  RequireDropFile(path, form.location, notice);
  DropFileLines lines = DropFileLines::Read(path, form.blanks);
  if (lines.Count() >= form.linesNeeded) return lines;
  if (notice) notice();
  throw platform::RuntimeError(platform::errc::kInputPastEnd, form.location);
}

}  // namespace dropfiles
