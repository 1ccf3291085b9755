#include "doorkit/sysop.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "doorkit/chat.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "platform/clock.h"
#include "platform/screen_model.h"
#include "platform/text.h"

namespace doorkit {

namespace {

using platform::Attribute;
using platform::PcKey;
using platform::ScreenModel;

constexpr int kStatusRow = 24;
constexpr int kSecondRow = 25;
constexpr std::uint8_t kBarColours = Attribute(0, 7);
constexpr std::uint8_t kNodeColours = Attribute(14, 4);
constexpr std::uint8_t kSysopFlagColours = Attribute(0, 7, true);

// Writes text into the cells from (row, column) on; gives the column after it.
int PutText(ScreenModel& screen, int row, int column, std::string_view text,
            std::uint8_t attribute = kBarColours) {
  for (char c : text) {
    if (column > platform::kScreenColumns) break;
    screen.Put(row, column++, platform::Cell{static_cast<std::uint8_t>(c), attribute});
  }
  return column;
}

// A number right-aligned in `width` places; a number too wide for them is
// written whole after a "%", as a too-small picture prints it.
std::string Picture(long long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// Minutes in "###" from column 71, or "####" from column 70 above 999.
void PutMinutes(ScreenModel& screen, int row, int minutes) {
  if (minutes > 999) {
    PutText(screen, row, 70, Picture(minutes, 4));
  } else {
    PutText(screen, row, 71, Picture(minutes, 3));
  }
}

// The times-on count in the picture that its size calls for.
std::string TimesOnPicture(int timesOn) {
  if (timesOn > 9999) {
    const std::string grouped = platform::GroupThousands(std::to_string(timesOn));
    return std::string(grouped.size() < 6 ? 6 - grouped.size() : 0, ' ') + grouped;
  }
  if (timesOn >= 1000) return platform::GroupThousands(std::to_string(timesOn));
  if (timesOn >= 100) return Picture(timesOn, 3);
  if (timesOn >= 10) return Picture(timesOn, 2);
  return platform::NumberText(timesOn) + " ";
}

bool PcboardDropFile(const Door& door) {
  const auto type = door.session.DropFileType;
  return type == dropfiles::DropFileType::kPcboardSys || type == dropfiles::DropFileType::kUsersSys;
}

// Rows 24 and 25 blanked in the bar colours.
void BlankBars(ScreenModel& screen) {
  for (int row = kStatusRow; row <= kSecondRow; ++row) {
    PutText(screen, row, 1, std::string(platform::kScreenColumns, ' '));
  }
}

// The node number that opens both bars; gives the column after it.
int PutNode(const Door& door, ScreenModel& screen) {
  const int node = door.session.Node;
  std::string text = std::to_string(node);
  if (node < 10) text += ' ';
  return PutText(screen, kStatusRow, 1, text, kNodeColours);
}

// Back to the session's window: rows 1 to 23, white on black, the cursor
// at the tracked position.
void EndBarDrawing(Door& door) {
  ScreenModel& screen = door.console.screen();
  screen.SetWindow(1, kLastWindowRow);
  screen.SetTextAttribute(Attribute(15, 0));
  screen.MoveCursor(door.cursor.CursorRow, door.cursor.CursorColumn);
  screen.ShowCursor(true);
  door.console.Refresh();
}

void DrawStatusRow24(Door& door, ScreenModel& screen) {
  const dropfiles::DoorSession& s = door.session;
  int column = PutNode(door, screen);
  std::string caller = "(" + s.ConnectSpeed;
  if (!s.LocalMode && s.ErrorCorrecting) caller += "E";
  caller += ") " + s.UserName;
  column = PutText(screen, kStatusRow, column, caller);
  const std::string title = s.DoorTitle + door.texts.VersionText;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn) titleColumn = column + 2;
  PutText(screen, kStatusRow, titleColumn, title);
  PutMinutes(screen, kStatusRow, s.MinutesUsed);
  if (PcboardDropFile(door)) {
    PutText(screen, kStatusRow, 74, s.PcbSysopFlag.substr(0, 1), kSysopFlagColours);
  }
  PutText(screen, kStatusRow, 75, s.LogonTimeText);
}

void DrawStatusRow25(Door& door, ScreenModel& screen) {
  const dropfiles::DoorSession& s = door.session;
  PutText(screen, kSecondRow, 1, s.AnsiTerminal ? "G" : "A");
  PutText(screen, kSecondRow, 3, "(" + s.LastDateOn + ")  ");
  PutText(screen, kSecondRow, 15, "Sec(0)=" + std::to_string(s.SecurityLevel));
  PutText(screen, kSecondRow, 27,
          "Times On=" + TimesOnPicture(s.TimesOn) + "  Up:Dn=" + std::to_string(s.Uploads) + ":" +
              std::to_string(s.Downloads));
  PutText(screen, kSecondRow, 60, "HOME=Help");
  PutMinutes(screen, kSecondRow, s.TimeLeftMinutes);
  PutText(screen, kSecondRow, 75, platform::HourMinuteText(door.clock.Now()));
}

std::string HelpKeysText(const Door& door) {
  if (PcboardDropFile(door)) {
    return "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
           "\x1b = Level-";
  }
  return " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
}

void DrawHelpBar(Door& door) {
  ScreenModel& screen = door.console.screen();
  screen.ShowCursor(false);
  BlankBars(screen);
  const int column = PutNode(door, screen);
  PutText(screen, kStatusRow, column, HelpKeysText(door));
  PutText(screen, kSecondRow, 1,
          "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
  const auto mark = [](bool on) { return on ? "Y" : "N"; };
  PutText(screen, kSecondRow, 12, mark(door.session.PrinterOn));
  PutText(screen, kSecondRow, 24, mark(door.session.PageBell));
  PutText(screen, kSecondRow, 47, mark(door.session.CallerAlarm));
  EndBarDrawing(door);
}

// Toggle keys show their new mark on the help bar.
void ShowToggle(Door& door, bool& toggle) {
  toggle = !toggle;
  door.sysop.HelpBarShown = false;
  ToggleHelpBar(door);
}

// The sysop's time adjustment moved by `minutes`, held within its field: a
// key held down must not wrap the caller's time round to nothing.
void AdjustTime(Door& door, int minutes) {
  const int adjusted = door.session.TimeAdjustMinutes + minutes;
  door.session.TimeAdjustMinutes = static_cast<std::int16_t>(
      std::clamp(adjusted, int{std::numeric_limits<std::int16_t>::min()},
                 int{std::numeric_limits<std::int16_t>::max()}));
  ShowStatusLine(door);
}

// Up arrow: five minutes more for the caller.
void AddTime(Door& door) { AdjustTime(door, -5); }

// Down arrow: five minutes less.
void SubtractTime(Door& door) { AdjustTime(door, 5); }

// Right arrow: one security level up; nothing limits the level.
void RaiseLevel(Door& door) {
  ++door.session.SecurityLevel;
  ShowStatusLine(door);
}

// Left arrow: one security level down.
void LowerLevel(Door& door) {
  --door.session.SecurityLevel;
  ShowStatusLine(door);
}

// F3: the BBS's printer toggle.
void TogglePrinter(Door& door) { ShowToggle(door, door.session.PrinterOn); }
// F4: the page bell.
void TogglePageBell(Door& door) { ShowToggle(door, door.session.PageBell); }
// F7: the caller alarm.
void ToggleCallerAlarm(Door& door) { ShowToggle(door, door.session.CallerAlarm); }

// F8: the caller goes back to the BBS with the farewell.
void DropToBbs(Door& door) { DoorExit(door, "Y"); }

// F10: chat, unless it is already running.
void OpenChat(Door& door) {
  if (!door.sysop.ChatActive) SysopChat(door);
}

// The PCBoard sysop flag takes `mark`, or a blank when it already holds it.
void TogglePcbFlag(Door& door, const char* mark) {
  if (PcboardDropFile(door)) {
    door.session.PcbSysopFlag = door.session.PcbSysopFlag == mark ? " " : mark;
  }
  if (door.session.ScreenDisplay) ShowStatusLine(door);
}

// Alt-X: PCBoard's "drop to DOS after the caller" flag.
void ToggleDropToDos(Door& door) { TogglePcbFlag(door, "X"); }
// Alt-N: PCBoard's "next caller" flag.
void ToggleNextCaller(Door& door) { TogglePcbFlag(door, "N"); }

// F9: the local display goes off (the terminal shows nothing, the screen is
// still kept with what the caller sees) or comes back with its status line.
void ToggleLocalDisplay(Door& door) {
  ScreenModel& screen = door.console.screen();
  door.session.ScreenDisplay = !door.session.ScreenDisplay;
  if (!door.session.ScreenDisplay) {
    BlankBars(screen);
    door.console.SetShown(false);
    return;
  }
  door.console.SetShown(true);
  ShowStatusLine(door);
}

struct SysopKey {
  std::uint8_t scan;
  void (*action)(Door&);
};

constexpr SysopKey kSysopKeys[] = {
    {platform::scan::kUp, AddTime},
    {platform::scan::kDown, SubtractTime},
    {platform::scan::kRight, RaiseLevel},
    {platform::scan::kLeft, LowerLevel},
    {platform::scan::kHome, ToggleHelpBar},
    {platform::scan::kF3, TogglePrinter},
    {platform::scan::kF4, TogglePageBell},
    {platform::scan::kF7, ToggleCallerAlarm},
    {platform::scan::kF5, DosShell},
    {platform::scan::kF8, DropToBbs},
    {platform::scan::kF9, ToggleLocalDisplay},
    {platform::scan::kF10, OpenChat},
    {platform::scan::kAltX, ToggleDropToDos},
    {platform::scan::kAltN, ToggleNextCaller},
};

}  // namespace

void ShowStatusLine(Door& door) {
  UpdateTimes(door);
  if (!door.session.ScreenDisplay) return;
  ScreenModel& screen = door.console.screen();
  screen.ShowCursor(false);
  door.sysop.HelpBarShown = false;
  BlankBars(screen);
  DrawStatusRow24(door, screen);
  DrawStatusRow25(door, screen);
  EndBarDrawing(door);
}

void ToggleHelpBar(Door& door) {
  if (door.sysop.HelpBarShown) {
    door.sysop.HelpBarShown = false;
    if (door.session.ScreenDisplay) ShowStatusLine(door);
    return;
  }
  door.sysop.HelpBarShown = true;
  if (door.session.ScreenDisplay) DrawHelpBar(door);
}

void ApplySysopKey(Door& door, PcKey key) {
  if (!key.extended()) return;
  for (const SysopKey& sysopKey : kSysopKeys) {
    if (sysopKey.scan == key.scan) {
      sysopKey.action(door);
      return;
    }
  }
}

}  // namespace doorkit
