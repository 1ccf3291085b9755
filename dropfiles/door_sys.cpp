#include "dropfiles/door_sys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 20, the graphics mode: the last line of the caller's account
// the door writes back into (the 31- and 32-line forms end later).
constexpr int kLinesNeeded = 20;

// The lines of the format; a file without directory paths ends earlier.
constexpr int kFullLength = 52;
constexpr int kWithoutPaths = 32;
constexpr int kWithMainPathOnly = 33;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Line 20, the graphics mode, as the door takes it and gives it back: in
// capitals.
std::string GraphicsOf(const DropFileLines& lines) { return platform::UpperCase(lines.Line(20)); }

// The caller and the line: lines 1 to 14 (line 3, the parity, line 5, the
// port speed, and the caller's city, phones and password stay in the lines
// as read).
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.ConnectSpeed = in.Line(2);
  // After line 2: a port outside 1 to 15 makes the session local.
  ApplyPortText(s, in.Line(1));
  s.Node = Int16Of(in.Line(4));
  s.ScreenDisplay = YesFlag(in.Line(6));
  s.PrinterOn = YesFlag(in.Line(7));
  s.PageBell = YesFlag(in.Line(8));
  s.CallerAlarm = YesFlag(in.Line(9));
  s.UserName = in.Line(10);
}

// The caller's account: lines 15 to 32, of which the door uses the
// security level, the calls, the last call, the minutes left, the graphics
// mode and the uploads and downloads.
void ReadAccountLines(DoorSession& s, const DropFileLines& in) {
  s.SecurityLevel = Int32Of(in.Line(15));
  s.TimesOn = Int16Of(in.Line(16));
  s.LastDateOn = DashedDate(in.Line(17));
  s.TimeLeftAtEntry = Int16Of(in.Line(19));
  const std::string graphics = GraphicsOf(in);
  s.ColourAllowed = graphics == "GR" || graphics == "RIP";
  s.Uploads = Int32Of(in.Line(28));
  s.Downloads = Int32Of(in.Line(29));
}

// The board and the rest of the caller's record: lines 33 to 52, of which
// the door uses the caller's handle and the error-correcting flag (line 44,
// the logon time, needs the time of day and is read after them).
void ReadBoardLines(DoorSession& s, const DropFileLines& in) {
  s.UserAlias = in.Line(36);
  s.ErrorCorrecting = YesFlag(in.Line(38));
}

// How many lines the format asks for: without a main directory path (line
// 33) the file ends after line 32, without a general one (line 34) after
// line 33.
int FormatLength(const DropFileLines& lines) {
  if (lines.Line(33).empty()) return kWithoutPaths;
  if (lines.Line(34).empty()) return kWithMainPathOnly;
  return kFullLength;
}

}  // namespace

std::string DashedDate(std::string_view date) {
  const bool byPosition = date.size() == 8 && !IsDigit(date[2]) && !IsDigit(date[5]) &&
                          IsDigit(date[0]) && IsDigit(date[1]) && IsDigit(date[3]) &&
                          IsDigit(date[4]) && IsDigit(date[6]) && IsDigit(date[7]);
  if (!byPosition) return std::string(date);
  return std::string(date.substr(0, 2)) + "-" + std::string(date.substr(3, 2)) + "-" +
         std::string(date.substr(6, 2));
}

void ReadDoorSys(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kDoorSys;
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath, {.location = location::kDoorSys, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  const DropFileLines& in = session.DropFileAsRead;
  ReadCallerLines(session, in);
  ReadAccountLines(session, in);
  ReadBoardLines(session, in);
  SetLogonTime(session, in.Line(44), context.clock.Now());
}

void WriteDoorSys(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Every line is given back as read but those whose value the session
  // changed; the name goes back as the board wrote it, not as the player
  // file spells it.
  DropFileRewrite out(asRead, FormatLength(asRead));
  out.Flag(6, session.ScreenDisplay);
  out.Flag(7, session.PrinterOn);
  out.Flag(8, session.PageBell);
  out.Flag(9, session.CallerAlarm);
  out.Int32(15, session.SecurityLevel);
  out.Text(17, session.LastDateOn);
  // The seconds line follows the minutes when the board wrote it as a number;
  // while the minutes are as read, both stay as read.
  const std::int32_t minutesLeft = MinutesLeftForBoard(session, asRead.Line(19));
  if (minutesLeft != Int32Of(asRead.Line(19)) && IsWholeNumber(asRead.Line(18))) {
    out.Int32(18, static_cast<std::int32_t>(std::min<std::int64_t>(
                      std::int64_t{minutesLeft} * 60, std::numeric_limits<std::int32_t>::max())));
  }
  out.Int32(19, minutesLeft);
  out.Text(20, GraphicsOf(asRead));
  // The time of the call: an empty line gets the time the door started;
  // one the board filled in goes back as it was written.
  out.Text(44, session.LogonTimeText);
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
