#include "dropfiles/sfdoors.h"

#include <cstdint>

#include "dropfiles/drop_file_kinds.h"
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

// What the file does not give: the display is on, this is the first call,
// the last call is today and the logon is now.
void SetStartValues(DoorSession& s, const platform::LocalTime& now) {
  s.ScreenDisplay = true;
  s.LastDateOn = DashedDateOf(now);
  s.LogonTimeText = platform::HourMinuteText(now);
  s.LogonMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(now));
  s.TimesOn = 1;
}

// The caller and the line: lines 1 to 10 (the record number and the
// password stay in the lines as read).
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.UserName = in.Line(2);
  s.UserFirstName = in.Line(4);
  s.ConnectSpeed = Int32Of(in.Line(5)) == 0 ? "LOCAL" : in.Line(5);
  // After line 5: a port outside 1 to 15 makes the session local.
  ApplyPortNumber(s, in.Line(6));
  s.TimeLeftAtEntry = Int16Of(in.Line(7));
  if (TrueFlag(in.Line(10))) {
    s.AnsiTerminal = true;
    s.ColourAllowed = true;
  }
}

// Line 15: the logon in seconds since midnight, shown as H:M. The minutes
// used still count from the door's start-up; an empty line keeps the time
// of the start-up on the status line.
void ReadLogonSeconds(DoorSession& s, const DropFileLines& in) {
  if (!in.Line(15).empty()) s.LogonTimeText = LogonTimeOfSeconds(Int32Of(in.Line(15)));
}

// The account and the rest: lines 11 to 33, of which the door uses the
// security level, the uploads and downloads, the logon, the error-correcting
// flag and the node (the counters, the phone and the city stay in the lines
// as read).
void ReadAccountLines(DoorSession& s, const DropFileLines& in) {
  s.SecurityLevel = Int32Of(in.Line(11));
  s.Uploads = Int32Of(in.Line(12));
  s.Downloads = Int32Of(in.Line(13));
  ReadLogonSeconds(s, in);
  s.ErrorCorrecting = TrueFlag(in.Line(21));
  s.Node = Int16Of(in.Line(24));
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
