#include "doorkit/sysop_keys.h"

#include <algorithm>
#include <limits>
#include <string>

#include "doorkit/chat.h"
#include "doorkit/status_line.h"
#include "dropfiles/drop_file_kinds.h"

namespace doorkit {

namespace {

using dropfiles::DoorSession;
using platform::PcKey;

// Toggle keys show their new mark on the help bar.
void ShowToggle(DoorParts& door, bool& toggle) {
  toggle = !toggle;
  door.sysop.HelpBarShown = false;
  ToggleHelpBar(door);
}

// The sysop's time adjustment moved by `minutes`, held within its field: a
// key held down must not wrap the caller's time round to nothing.
void AdjustTime(DoorParts& door, int minutes) {
  const int adjusted = door.session.TimeAdjustMinutes + minutes;
  door.session.TimeAdjustMinutes = static_cast<std::int16_t>(
      std::clamp(adjusted, int{std::numeric_limits<std::int16_t>::min()},
                 int{std::numeric_limits<std::int16_t>::max()}));
  ShowStatusLine(door);
}

// Up arrow: five minutes more for the caller.
void AddTime(DoorParts& door) { AdjustTime(door, -5); }

// Down arrow: five minutes less.
void SubtractTime(DoorParts& door) { AdjustTime(door, 5); }

// Right arrow: one security level up; nothing limits the level.
void RaiseLevel(DoorParts& door) {
  ++door.session.SecurityLevel;
  ShowStatusLine(door);
}

// Left arrow: one security level down.
void LowerLevel(DoorParts& door) {
  --door.session.SecurityLevel;
  ShowStatusLine(door);
}

// F3: the BBS's printer toggle.
void TogglePrinter(DoorParts& door) { ShowToggle(door, door.session.PrinterOn); }
// F4: the page bell.
void TogglePageBell(DoorParts& door) { ShowToggle(door, door.session.PageBell); }
// F7: the caller alarm.
void ToggleCallerAlarm(DoorParts& door) { ShowToggle(door, door.session.CallerAlarm); }

// F8: the caller goes back to the BBS with the farewell.
std::optional<SessionEnd> DropToBbs(DoorParts&) { return SessionEnd::kFarewell; }

// F10: chat, unless it is already running.
std::optional<SessionEnd> OpenChat(DoorParts& door) {
  if (door.sysop.ChatActive) return std::nullopt;
  return SysopChat(door);
}

// The PCBoard sysop flag takes `mark`, or a blank when it already holds it.
void TogglePcbFlag(DoorParts& door, const char* mark) {
  if (dropfiles::CarriesSysopFlag(door.session)) {
    door.session.PcbSysopFlag = door.session.PcbSysopFlag == mark ? " " : mark;
  }
  if (door.session.ScreenDisplay) ShowStatusLine(door);
}

// Alt-X: PCBoard's "drop to DOS after the caller" flag.
void ToggleDropToDos(DoorParts& door) { TogglePcbFlag(door, "X"); }
// Alt-N: PCBoard's "next caller" flag.
void ToggleNextCaller(DoorParts& door) { TogglePcbFlag(door, "N"); }

// F9: the local display goes off (the terminal shows nothing, the screen is
// still kept with what the caller sees) or comes back with its status line.
void ToggleLocalDisplay(DoorParts& door) {
  door.session.ScreenDisplay = !door.session.ScreenDisplay;
  if (!door.session.ScreenDisplay) {
    BlankStatusRows(door.console.screen());
    door.console.SetShown(false);
    return;
  }
  door.console.SetShown(true);
  ShowStatusLine(door);
}

// A key whose action leaves the session going.
template <void (*Action)(DoorParts&)>
std::optional<SessionEnd> GoesOn(DoorParts& door) {
  Action(door);
  return std::nullopt;
}

// A sysop key: its scan code, its action, and how the help bar names it.
// The help bar is the keys' cells in the table's order: row 24 holds the
// keys' cells for the session's drop file (PCBoard's, with its sysop flag,
// or any other), row 25 the function keys' cells; a toggled flag is shown
// as "Y" or "N" between its cell's brackets.
struct SysopKey {
  std::uint8_t scan;
  std::optional<SessionEnd> (*action)(DoorParts&);
  const char* keysCell = nullptr;         // row 24, drop files without the sysop flag
  const char* pcboardKeysCell = nullptr;  // row 24, PCBoard's drop files
  const char* functionKeyCell = nullptr;  // row 25
  bool DoorSession::*mark = nullptr;      // the flag the key toggles
};

constexpr SysopKey kSysopKeys[] = {
    {.scan = platform::scan::kAltN, .action = GoesOn<ToggleNextCaller>,
     .pcboardKeysCell = "ALT-N = NEXT   "},
    {.scan = platform::scan::kAltX, .action = GoesOn<ToggleDropToDos>,
     .pcboardKeysCell = "ALT-X = DOS    "},
    {.scan = platform::scan::kUp, .action = GoesOn<AddTime>, .keysCell = " \x18 = Add Time     ",
     .pcboardKeysCell = "\x18 = Time+   "},
    {.scan = platform::scan::kDown, .action = GoesOn<SubtractTime>,
     .keysCell = "\x19 = Subtract Time     ", .pcboardKeysCell = "\x19 = Time-   "},
    {.scan = platform::scan::kRight, .action = GoesOn<RaiseLevel>,
     .keysCell = "\x1a = Add Level     ", .pcboardKeysCell = "\x1a = Level+   "},
    {.scan = platform::scan::kLeft, .action = GoesOn<LowerLevel>,
     .keysCell = "\x1b = Subtract Level ", .pcboardKeysCell = "\x1b = Level-"},
    {.scan = platform::scan::kF3, .action = GoesOn<TogglePrinter>,
     .functionKeyCell = "  F3=Print[ ]", .mark = &DoorSession::PrinterOn},
    {.scan = platform::scan::kF4, .action = GoesOn<TogglePageBell>,
     .functionKeyCell = "  F4=Page[ ]", .mark = &DoorSession::PageBell},
    {.scan = platform::scan::kF5, .action = DosShell, .functionKeyCell = "  F5=Shell"},
    {.scan = platform::scan::kF7, .action = GoesOn<ToggleCallerAlarm>,
     .functionKeyCell = "  F7=Alarm[ ]", .mark = &DoorSession::CallerAlarm},
    {.scan = platform::scan::kF8, .action = DropToBbs, .functionKeyCell = "  F8=Dump"},
    {.scan = platform::scan::kF9, .action = GoesOn<ToggleLocalDisplay>,
     .functionKeyCell = "  F9=Display"},
    {.scan = platform::scan::kF10, .action = OpenChat, .functionKeyCell = "  F10=Chat"},
    // The help bar's own key: the status line names it ("HOME=Help").
    {.scan = platform::scan::kHome, .action = GoesOn<ToggleHelpBar>},
};

// A key's cell with the mark of its flag between the brackets.
std::string MarkedCell(const SysopKey& key, const char* cell, const DoorSession& session) {
  std::string text = cell;
  const std::size_t bracket = text.find('[');
  if (key.mark != nullptr && bracket != std::string::npos && bracket + 1 < text.size()) {
    text[bracket + 1] = session.*key.mark ? 'Y' : 'N';
  }
  return text;
}

// One row of the help bar: the cells `cell` picks from every key, in order.
std::string HelpRow(const DoorSession& session, const char* SysopKey::*cell) {
  std::string row;
  for (const SysopKey& key : kSysopKeys) {
    if (key.*cell != nullptr) row += MarkedCell(key, key.*cell, session);
  }
  return row;
}

}  // namespace

void ToggleHelpBar(DoorParts& door) {
  if (door.sysop.HelpBarShown) {
    door.sysop.HelpBarShown = false;
    if (door.session.ScreenDisplay) ShowStatusLine(door);
    return;
  }
  door.sysop.HelpBarShown = true;
  if (!door.session.ScreenDisplay) return;
  const auto keys = dropfiles::CarriesSysopFlag(door.session) ? &SysopKey::pcboardKeysCell
                                                              : &SysopKey::keysCell;
  DrawHelpBar(door, HelpRow(door.session, keys),
              HelpRow(door.session, &SysopKey::functionKeyCell));
}

std::optional<SessionEnd> ApplySysopKey(DoorParts& door, PcKey key) {
  if (!key.extended()) return std::nullopt;
  for (const SysopKey& sysopKey : kSysopKeys) {
    if (sysopKey.scan == key.scan) return sysopKey.action(door);
  }
  return std::nullopt;
}

}  // namespace doorkit
