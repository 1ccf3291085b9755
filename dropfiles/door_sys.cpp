#include "dropfiles/door_sys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

// The caller and the line: lines 1 to 14.
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.DoorSysBaudText = in.Line(2);
  s.ConnectSpeed = in.Line(2);
  // After line 2: a port outside 1 to 15 makes the session local.
  ApplyPortText(s, in.Line(1));
  s.DataBits = Int16Of(in.Line(3));
  s.Node = Int16Of(in.Line(4));
  s.PortSpeed = in.Line(5);
  s.ScreenDisplay = YesFlag(in.Line(6));
  s.PrinterOn = YesFlag(in.Line(7));
  s.PageBell = YesFlag(in.Line(8));
  s.CallerAlarm = YesFlag(in.Line(9));
  s.UserName = in.Line(10);
  s.City = in.Line(11);
  s.HomePhone = in.Line(12);
  s.BusinessPhone = in.Line(13);
  s.Password = in.Line(14);
}

// The caller's account: lines 15 to 32.
void ReadAccountLines(DoorSession& s, const DropFileLines& in) {
  s.SecurityLevel = Int32Of(in.Line(15));
  s.TimesOn = Int16Of(in.Line(16));
  s.LastDateOn = DashedDate(in.Line(17));
  s.SecondsLeftText = in.Line(18);
  s.TimeLeftAtEntry = Int16Of(in.Line(19));
  s.GraphicsText = platform::UpperCase(in.Line(20));
  s.ColourAllowed = s.GraphicsText == "GR" || s.GraphicsText == "RIP";
  s.PageLength = Int16Of(in.Line(21));
  s.ExpertMode = in.Line(22);
  s.ConferencesRegistered = in.Line(23);
  s.Conference = in.Line(24);
  s.ExpirationDate = in.Line(25);
  s.UserRecord = Uint16Of(in.Line(26));
  s.Protocol = in.Line(27);
  s.Uploads = Int32Of(in.Line(28));
  s.Downloads = Int32Of(in.Line(29));
  s.DailyDownloadK = Int32Of(in.Line(30));
  s.MaxDailyDownloadK = Int32Of(in.Line(31));
  s.Birthdate = in.Line(32);
}

// The board and the rest of the caller's record: lines 33 to 52 (line 44,
// the logon time, needs the time of day and is read after them).
void ReadBoardLines(DoorSession& s, const DropFileLines& in) {
  s.MainDirPath = in.Line(33);
  s.GenDirPath = in.Line(34);
  s.DropSysopName = in.Line(35);
  s.UserAlias = in.Line(36);
  s.EventTime = in.Line(37);
  s.ErrorCorrecting = YesFlag(in.Line(38));
  s.AnsiInNgMode = in.Line(39);
  s.RecordLockingText = in.Line(40);
  s.DefaultColour = Int16Of(in.Line(41));
  s.TimeCredits = Int16Of(in.Line(42));
  s.LastFileScanDate = in.Line(43);
  s.LastCallTime = in.Line(45);
  s.MaxDailyFiles = Int16Of(in.Line(46));
  s.FilesToday = Int32Of(in.Line(47));
  s.TotalUploadK = Int32Of(in.Line(48));
  s.TotalDownloadK = Int32Of(in.Line(49));
  s.UserComment = in.Line(50);
  s.DoorsOpened = Int16Of(in.Line(51));
  s.MessagesLeft = Int16Of(in.Line(52));
}

// How many lines the format asks for: without a main directory path the
// file ends after line 32, without a general one after line 33.
int FormatLength(const DoorSession& s) {
  if (s.MainDirPath.empty()) return kWithoutPaths;
  if (s.GenDirPath.empty()) return kWithMainPathOnly;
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
  DropFileRewrite out(asRead, FormatLength(session));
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
  out.Text(20, session.GraphicsText);
  // The time of the call: an empty line gets the time the door started;
  // one the board filled in goes back as it was written.
  out.Text(44, session.LogonTimeText);
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
