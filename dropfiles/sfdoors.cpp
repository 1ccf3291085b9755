#include "dropfiles/sfdoors.h"

#include <cstdint>

#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 11, the security level: the last line the door writes back
// into.
constexpr int kLinesNeeded = 11;

// The file ends after line 32 when the board gives no line 33.
constexpr int kWithoutLine33 = 32;

constexpr std::int32_t kSecondsPerHour = 3600;
constexpr std::int32_t kSecondsPerMinute = 60;

// Lines 10 and 21 spell their flags "TRUE" and "FALSE", in any case.
bool TrueFlag(std::string_view line) { return platform::UpperCase(line) == "TRUE"; }

// Today as MM-DD-YY.

// What the file does not give: the display is on, this is the first call,
// the last call is today and the logon is now.
void SetStartValues(DoorSession& s, const platform::LocalTime& now) {
  s.ScreenDisplay = true;
  s.LastDateOn = DashedDateOf(now);
  s.LogonTimeText = platform::HourMinuteText(now);
  s.LogonMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(now));
  s.TimesOn = 1;
}

// The caller and the line: lines 1 to 10.
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.UserRecord = Uint16Of(in.Line(1));
  s.UserName = in.Line(2);
  s.Password = in.Line(3);
  s.UserFirstName = in.Line(4);
  s.ConnectSpeed = Int32Of(in.Line(5)) == 0 ? "LOCAL" : in.Line(5);
  // After line 5: a port outside 1 to 15 makes the session local.
  ApplyPortNumber(s, in.Line(6));
  s.TimeLeftAtEntry = Int16Of(in.Line(7));
  s.SfDoorsLine8 = Int32Of(in.Line(8));
  s.SfDoorsLine9 = in.Line(9);
  s.SfAnsiText = in.Line(10);
  if (TrueFlag(s.SfAnsiText)) {
    s.AnsiTerminal = true;
    s.ColourAllowed = true;
  }
}

// Line 15: the logon in seconds since midnight, shown as H:M. The minutes
// used still count from the door's start-up; an empty line keeps the time
// of the start-up on the status line.
void ReadLogonSeconds(DoorSession& s, const DropFileLines& in) {
  s.LogonSeconds = Int32Of(in.Line(15));
  if (!in.Line(15).empty()) s.LogonTimeText = LogonTimeOfSeconds(s.LogonSeconds);
}

// The account and the rest: lines 11 to 33.
void ReadAccountLines(DoorSession& s, const DropFileLines& in) {
  s.SecurityLevel = Int32Of(in.Line(11));
  s.Uploads = Int32Of(in.Line(12));
  s.Downloads = Int32Of(in.Line(13));
  s.TimeAllowed = Int16Of(in.Line(14));
  ReadLogonSeconds(s, in);
  s.SfDoorsLine16 = Int32Of(in.Line(16));
  s.SfDoorsLine17 = in.Line(17);
  s.SfDoorsLine18 = in.Line(18);
  s.SfDoorsLine19 = in.Line(19);
  s.SfDoorsLine20 = in.Line(20);
  s.ErrorCorrecting = TrueFlag(in.Line(21));
  s.SfDoorsLine22 = in.Line(22);
  s.SfDoorsLine23 = in.Line(23);
  s.Node = Int16Of(in.Line(24));
  s.SfDoorsLine25 = Int32Of(in.Line(25));
  s.FilesToday = Int32Of(in.Line(26));
  s.MaxDailyDownloadK = Int32Of(in.Line(27));
  s.DailyDownloadK = Int32Of(in.Line(28));
  s.TotalUploadK = Int32Of(in.Line(29));
  s.TotalDownloadK = Int32Of(in.Line(30));
  s.HomePhone = in.Line(31);
  s.City = in.Line(32);
  s.SfDoorsLine33 = in.Line(33);
}

}  // namespace

std::string LogonTimeOfSeconds(std::int32_t seconds) {
  const std::int32_t hours = seconds / kSecondsPerHour;
  const std::int32_t minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
  return std::to_string(hours) + ":" + std::to_string(minutes);
}

void ReadSfDoors(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kSfDoors;
  SetStartValues(session, context.clock.Now());
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath, {.location = location::kSfDoors, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  ReadCallerLines(session, session.DropFileAsRead);
  ReadAccountLines(session, session.DropFileAsRead);
}

void WriteSfDoors(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Only the minutes left and the security level change in a session; the
  // name, the speed and the port go back as the board wrote them.
  DropFileRewrite out(asRead, kWithoutLine33);
  out.Int32(7, MinutesLeftForBoard(session, asRead.Line(7)));
  out.Int32(11, session.SecurityLevel);
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
