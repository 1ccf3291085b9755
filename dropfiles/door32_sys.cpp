#include "dropfiles/door32_sys.h"

#include <algorithm>
#include <iterator>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/text_drop_file.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// Through line 9, the minutes left: the last line the door writes back into.
constexpr int kLinesNeeded = 9;

// Line 10, the caller's emulation: a number, or the word some boards write
// in its place, in any case. A word no board writes is taken as ASCII.
std::int32_t EmulationOf(std::string_view line) {
  const std::string word = platform::UpperCase(platform::Trim(line));
  const std::string_view names[] = {"ASCII", "ANSI", "AVATAR", "RIP"};
  for (std::int32_t number = 0; number < std::ssize(names); ++number) {
    if (word == names[number]) return number;
  }
  return Int32Of(line);
}

// Line 10: 0 ASCII; 1 ANSI, 2 AVATAR, 3 RIP and 4 MAX terminals all take
// ANSI cursor control and colour.
void ReadEmulation(DoorSession& s, std::string_view line) {
  const bool ansi = EmulationOf(line) >= 1;
  s.AnsiTerminal = ansi;
  s.ColourAllowed = ansi;
}

// What the file does not give: the display is on, the logon is now, the
// last call today.
void SetStartValues(DoorSession& s, const platform::LocalTime& now) {
  s.ScreenDisplay = true;
  s.TimesOn = 1;
  s.LastDateOn = DashedDateOf(now);
  SetLogonTime(s, "", now);
}

}  // namespace

void ReadDoor32Sys(DoorSession& s, const ReaderContext& context) {
  s.DropFileType = DropFileType::kDoor32Sys;
  s.DropFileAsRead = ReadTextDropFile(
      s.DropFilePath, {.location = location::kDoor32Sys, .linesNeeded = kLinesNeeded},
      context.dropFileNotice);
  const DropFileLines& in = s.DropFileAsRead;
  SetStartValues(s, context.clock.Now());
  s.CommType = Int32Of(in.Line(1));
  s.CommHandle = Int32Of(in.Line(2));
  s.ConnectSpeed = in.Line(3);
  // Line 4, the board's name, and line 5, the caller's record number, stay
  // as read.
  s.UserName = in.Line(6);
  s.UserAlias = in.Line(7);
  s.SecurityLevel = Int32Of(in.Line(8));
  s.TimeLeftAtEntry = Int16Of(in.Line(9));
  ReadEmulation(s, in.Line(10));
  s.Node = std::max<std::int16_t>(1, Int16Of(in.Line(11)));
  if (s.CommType == static_cast<std::int32_t>(CommType::kLocal)) {
    MakeLocal(s);
  } else {
    s.ComPort = 1;  // the connection itself, not a numbered port
  }
}

void WriteDoor32Sys(DoorSession& session, const platform::LocalTime& /*now*/) {
  const DropFileLines& asRead = session.DropFileAsRead;
  // Nothing is added: the file goes back with the lines the board wrote.
  DropFileRewrite out(asRead, kLinesNeeded);
  out.Int32(8, session.SecurityLevel);
  out.Int32(9, MinutesLeftForBoard(session, asRead.Line(9)));
  out.WriteTo(session.DropFilePath);
}

}  // namespace dropfiles
