#include "dropfiles/callinfo.h"

#include <algorithm>
#include <cstdint>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 9, the minutes used: the last line the door writes back
// into. (A file that ends before line 35 is given its node line there, as
// the format asks.)
constexpr int kLinesNeeded = 9;

// The lines of the format: the writer gives back at least this many, so
// that every value keeps its line number.
constexpr int kFullLength = 36;
constexpr int kNodeLine = 35;
constexpr std::size_t kLogonTimeWidth = 5;

// The caller and the line: lines 1 to 11 (the city, the password and the
// record number stay in the lines as read).
void ReadCallerLines(DoorSession& s, const DropFileLines& in, const platform::LocalTime& now) {
  s.UserName = in.Line(1);
  s.ConnectSpeed = ConnectSpeedFromCode(in.Line(2));
  if (s.ConnectSpeed == "LOCAL") MakeLocal(s);
  s.SecurityLevel = Int32Of(in.Line(4));
  s.TimeLeftAtEntry = Int16Of(in.Line(5));
  s.ColourAllowed = platform::UpperCase(in.Line(6)) == "COLOR";
  // Line 9, the minutes used so far, is computed afresh by the time keeping.
  SetLogonTime(s, platform::Trim(std::string_view(in.Line(11)).substr(0, kLogonTimeWidth)), now);
}

// The caller's account: lines 12 to 27, of which the door uses the last
// call, the calls, the uploads and the downloads.
void ReadAccountLines(DoorSession& s, const DropFileLines& in) {
  s.LastDateOn = LastDateOfLine(in.Line(18));
  s.TimesOn = Int16Of(in.Line(22));
  s.Uploads = Int32Of(in.Line(25));
  s.Downloads = Int32Of(in.Line(26));
}

// The port and the connection: lines 28 to 36. Lines 28 and 29 can each
// make the session local; line 33, the connection, tells an error-correcting
// one; a file without line 35 is node 1.
void ReadPortLines(DoorSession& s, const DropFileLines& in) {
  if (platform::UpperCase(in.Line(28)) == "LOCAL") MakeLocal(s);
  ApplyPortText(s, in.Line(29));
  s.ErrorCorrecting = in.Line(33).find("MNP") != std::string::npos;
  s.Node = 1;
  if (!in.Line(kNodeLine).empty()) s.Node = std::max<std::int16_t>(1, Int16Of(in.Line(kNodeLine)));
}

}  // namespace

std::string LastDateOfLine(std::string_view line) {
  std::string date(line.substr(0, 8));
  std::replace(date.begin(), date.end(), '/', '-');
  return date;
}

void ReadCallInfo(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kCallInfo;
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath, {.location = location::kCallInfo, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  const DropFileLines& in = session.DropFileAsRead;
  ReadCallerLines(session, in, context.clock.Now());
  ReadAccountLines(session, in);
  ReadPortLines(session, in);
  session.ScreenDisplay = true;
}

void WriteCallInfo(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Every line is given back as read but those whose value the session
  // changed. The name goes back as the board wrote it, not as the player
  // file spells it; the speed code too, since the connect speed does not
  // change in a session (a session that lines 28 or 29 made local keeps the
  // board's code, not the code of "LOCAL").
  DropFileRewrite out(asRead, kFullLength);
  out.Int32(4, session.SecurityLevel);
  out.Int32(5, MinutesLeftForBoard(session, asRead.Line(5)));
  out.Int16(9, session.MinutesUsed);
  // A file that ended before the node line gets the node it was read as.
  if (asRead.Count() < kNodeLine) out.Int16(kNodeLine, session.Node);
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
