#include "dropfiles/tribbs.h"

#include <cstdint>
#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 7, the minutes left: the last line the door writes back into.
constexpr int kLinesNeeded = 7;

constexpr int kFormatLength = 18;

// The file gives no date of the last call.
constexpr const char* kNoLastDate = "01-01-80";

// The text before the first blank, and after it; both empty without one.
struct Split {
  std::string first;
  std::string rest;
};
Split AtFirstBlank(const std::string& text) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return {};
  return {text.substr(0, blank), text.substr(blank + 1)};
}

// What the file does not give: the display is on, this is the first call
// and the logon is now.
void SetStartValues(DoorSession& s, const platform::LocalTime& now) {
  s.ScreenDisplay = true;
  s.LogonTimeText = platform::HourMinuteText(now);
  s.LogonMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(now));
  s.TimesOn = 1;
  s.LastDateOn = kNoLastDate;
}

// The caller: lines 1 to 11 (the record number, the password, the expert
// mode, the phone, the city and the birth date stay in the lines as read).
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.UserName = in.Line(2);
  const Split name = AtFirstBlank(s.UserName);
  if (!name.first.empty()) s.UserFirstName = name.first;
  s.SecurityLevel = Int32Of(in.Line(4));
  s.AnsiTerminal = YesFlag(in.Line(6));
  // The file has no colour entry, and colour only ever goes to an ANSI
  // terminal (this line's or the one the terminal probe finds): allowed.
  s.ColourAllowed = true;
  s.TimeLeftAtEntry = Int16Of(in.Line(7));
  s.Node = Int16Of(in.Line(11));
}

// The line: lines 12 and 13 (line 14, the port speed, stays as read).
// Exactly "0" is a local logon; the port decides after the speed is read,
// so a port outside 1 to 15 makes it local too.
void ReadLineLines(DoorSession& s, const DropFileLines& in) {
  s.ConnectSpeed = in.Line(13) == "0" ? "LOCAL" : in.Line(13);
  ApplyPortNumber(s, in.Line(12));
}

// The board: lines 15 to 18, of which the door uses the error-correcting
// flag and the sysop's name: when the line gives a first and a last name,
// they replace the configured ones.
void ReadBoardLines(DoorSession& s, const DropFileLines& in) {
  s.ErrorCorrecting = YesFlag(in.Line(16));
  const std::string sysop(platform::Trim(in.Line(18)));
  if (sysop.empty()) return;
  const Split name = AtFirstBlank(sysop);
  if (name.first.empty()) return;
  s.SysopFirstName = name.first;
  s.SysopLastName = name.rest;
}

// The 20-line form (TriBBS 5 on, and Synchronet): line 19 is the caller's
// handle, line 20 the RIP flag. Both go back as read.
void ReadHandleLine(DoorSession& s, const DropFileLines& in) {
  s.UserAlias = std::string(platform::Trim(in.Line(19)));
}

}  // namespace

void ReadTriBbs(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kTriBbs;
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath,
      {.location = location::kTriBbs, .linesNeeded = kLinesNeeded, .blanks = LineBlanks::kKept},
      context.dropFileNotice);
  const DropFileLines& in = session.DropFileAsRead;
  ReadCallerLines(session, in);
  ReadLineLines(session, in);
  ReadBoardLines(session, in);
  ReadHandleLine(session, in);
  SetStartValues(session, context.clock.Now());
}

void WriteTriBbs(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // The name, the speeds (a "0" too) and every line past the format's last
  // go back as the board wrote them.
  DropFileRewrite out(asRead, kFormatLength);
  out.Int32(4, session.SecurityLevel);
  out.Flag(6, session.AnsiTerminal);
  out.Int32(7, MinutesLeftForBoard(session, asRead.Line(7)));
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
