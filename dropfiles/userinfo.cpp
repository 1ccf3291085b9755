#include "dropfiles/userinfo.h"

#include <cstdint>
#include <string>

#include "dropfiles/drop_file_kinds.h"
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
// port line still decides: without a port (ComPort 0) the session stays
// local, as it does for the DOOR.SYS's own speed.
void ReadConnectSpeed(DoorSession& s, const DropFileLines& in) {
  s.ConnectSpeed = in.Line(2);
  if (s.ComPort == 0) MakeLocal(s);
}

// Line 6: the logon time and date. A line without a time leaves the logon
// time the DOOR.SYS gave.
void ReadLogonTime(DoorSession& s, const DropFileLines& in) {
  const std::string time(
      platform::Trim(std::string_view(in.Line(6)).substr(0, kLogonTimeLength)));
  const int minute = ClockMinutesOf(time);
  if (minute < 0) return;
  s.LogonTimeText = time;
  s.LogonMinute = static_cast<std::int16_t>(minute);
}

// Lines 1 to 19 in order: the door uses the name, the speed, the
// error-correcting flag, the logon, the minutes left and the handle; the
// other lines stay as read.
void ReadLines(DoorSession& s, const DropFileLines& in) {
  s.UserName = in.Line(1);
  ReadConnectSpeed(s, in);
  s.ErrorCorrecting = YesFlag(in.Line(5));
  ReadLogonTime(s, in);
  s.TimeLeftAtEntry = Int16Of(in.Line(8));
  s.UserAlias = in.Line(15);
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

std::string SiblingDoorSysPath(std::string_view userInfoPath) {
  const std::size_t keep = userInfoPath.size() >= 12 ? userInfoPath.size() - 12 : 0;
  return std::string(userInfoPath.substr(0, keep)) + "DOOR.SYS";
}

}  // namespace dropfiles
