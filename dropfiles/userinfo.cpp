#include "dropfiles/userinfo.h"

#include <cstdint>
#include <string>

#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 8, the minutes left: the only line the door writes back into.
constexpr int kLinesNeeded = 8;

// Boards write 18 lines; a file is given back with at least those.
constexpr int kBoardLength = 18;
// Line 6 starts with the logon time, HH:MM, followed by the date.
constexpr std::size_t kLogonTimeLength = 5;

// Line 2: the connect speed replaces what the DOOR.SYS gave. The DOOR.SYS
// port line still decides: without a port the session stays local, as it
// does for the DOOR.SYS's own speed.
void ReadConnectSpeed(DoorSession& s, const DropFileLines& in) {
  s.ConnectSpeed = in.Line(2);
  ApplyPortText(s, s.ComPortText);
}

// Line 6: the logon time and date. A line without a time leaves the logon
// time the DOOR.SYS gave.
void ReadLogonTime(DoorSession& s, const DropFileLines& in) {
  s.LogonTimeLine = in.Line(6);
  const std::string time(
      platform::Trim(std::string_view(s.LogonTimeLine).substr(0, kLogonTimeLength)));
  const int minute = ClockMinutesOf(time);
  if (minute < 0) return;
  s.LogonTimeText = time;
  s.LogonMinute = static_cast<std::int16_t>(minute);
}

// Lines 1 to 19 in order.
void ReadLines(DoorSession& s, const DropFileLines& in) {
  s.UserName = in.Line(1);
  ReadConnectSpeed(s, in);
  s.UserInfoLine3 = in.Line(3);
  s.UserInfoLine4 = in.Line(4);
  s.ErrorCorrecting = YesFlag(in.Line(5));
  ReadLogonTime(s, in);
  s.UserInfoLine7 = in.Line(7);
  s.TimeLeftAtEntry = Int16Of(in.Line(8));
  s.UserInfoLine9 = in.Line(9);
  s.UserInfoLine10 = Int16Of(in.Line(10));
  s.UserInfoLine11 = Int16Of(in.Line(11));
  s.UserInfoLine12 = in.Line(12);
  s.UserInfoLine13 = Int16Of(in.Line(13));
  s.UserInfoLine14 = in.Line(14);
  s.UserAlias = in.Line(15);
  s.UserInfoLine16 = in.Line(16);
  s.UserInfoLine17 = Int32Of(in.Line(17));
  s.UserInfoLine18 = Int32Of(in.Line(18));
  s.LastFileScanDate = in.Line(19);
}

}  // namespace

void ReadUserInfo(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kUserInfo;
  // The lines kept for the write-back are USERINFO.DAT's, not the DOOR.SYS's.
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath, {.location = location::kUserInfo, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  ReadLines(session, session.DropFileAsRead);
}

void WriteUserInfo(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Only the minutes left change; the security level lives in the DOOR.SYS,
  // which is not written, and the name goes back as the board wrote it.
  DropFileRewrite out(asRead, kBoardLength);
  out.Int32(8, MinutesLeftForBoard(session, asRead.Line(8)));
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
