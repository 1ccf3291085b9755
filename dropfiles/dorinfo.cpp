#include "dropfiles/dorinfo.h"

#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"

namespace dropfiles {

namespace {

// Through line 12, the minutes left: the last line the door writes back into
// (the security level is line 11).
constexpr int kLinesNeeded = 12;
constexpr std::size_t kNameTail = 12;  // "DORINFO1.DEF"
constexpr std::size_t kNodeDigitInTail = 7;

// The port and the speed: lines 4 and 5 (the board's and the sysop's
// names, lines 1 to 3, stay in the lines as read).
void ReadLineLines(DoorSession& s, const DropFileLines& in) {
  // "2400 BAUD,N,8,1": the speed is what stands before the first blank.
  const std::string& baudLine = in.Line(5);
  const std::size_t blank = baudLine.find(' ');
  if (blank != std::string::npos) s.ConnectSpeed = baudLine.substr(0, blank);
  // After line 5: a port outside 1 to 15 makes the session local.
  ApplyPortText(s, in.Line(4));
}

// The caller: lines 7 to 12 (the city stays in the lines as read); the
// name is the first and the last name.
void ReadCallerLines(DoorSession& s, const DropFileLines& in) {
  s.UserFirstName = in.Line(7);
  s.UserName = in.Line(7) + " " + in.Line(8);
  s.ColourAllowed = in.Line(10) != "0";
  s.SecurityLevel = Int32Of(in.Line(11));
  s.TimeLeftAtEntry = Int16Of(in.Line(12));
}

// What the file does not say: the node from the file's name, and a logon
// now.
void SetFurtherValues(DoorSession& s, const platform::LocalTime& now) {
  s.Node = DorinfoNodeOf(s.DropFilePath);
  s.ScreenDisplay = true;
  SetLogonTime(s, "", now);
  s.TimesOn = 1;
  s.LastDateOn = "01-01-80";
}

}  // namespace

std::int16_t DorinfoNodeOf(std::string_view path) {
  const std::string_view tail = path.substr(path.size() > kNameTail ? path.size() - kNameTail : 0);
  if (tail.size() <= kNodeDigitInTail) return 1;
  const char digit = tail[kNodeDigitInTail];
  return digit >= '1' && digit <= '9' ? static_cast<std::int16_t>(digit - '0') : std::int16_t{1};
}

void ReadDorinfo(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kDorinfo;
  session.DropFileAsRead = ReadTextDropFile(
      session.DropFilePath, {.location = location::kDorinfo, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  const DropFileLines& in = session.DropFileAsRead;
  ReadLineLines(session, in);
  ReadCallerLines(session, in);
  SetFurtherValues(session, context.clock.Now());
}

void WriteDorinfo(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Every line is given back as read but those whose value the session
  // changed, which this format writes with a blank before a number that is
  // not negative. The port line keeps the board's spelling (COM0:, COM16)
  // even for a local session. Nothing is added: line 13 and any after it go
  // back when the file had them.
  DropFileRewrite out(asRead, kLinesNeeded);
  using Form = DropFileRewrite::NumberForm;
  out.Int32(11, session.SecurityLevel, Form::kLeadingBlank);
  out.Int32(12, MinutesLeftForBoard(session, asRead.Line(12)), Form::kLeadingBlank);
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
