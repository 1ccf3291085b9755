#include "doorkit/sysop_keys.h"

#include <algorithm>
#include <limits>

#include "doorkit/chat.h"
#include "doorkit/status_line.h"
#include "dropfiles/drop_file_kinds.h"

namespace doorkit {

namespace {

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

struct SysopKey {
  std::uint8_t scan;
  std::optional<SessionEnd> (*action)(DoorParts&);
};

constexpr SysopKey kSysopKeys[] = {
    {platform::scan::kUp, GoesOn<AddTime>},
    {platform::scan::kDown, GoesOn<SubtractTime>},
    {platform::scan::kRight, GoesOn<RaiseLevel>},
    {platform::scan::kLeft, GoesOn<LowerLevel>},
    {platform::scan::kHome, GoesOn<ToggleHelpBar>},
    {platform::scan::kF3, GoesOn<TogglePrinter>},
    {platform::scan::kF4, GoesOn<TogglePageBell>},
    {platform::scan::kF7, GoesOn<ToggleCallerAlarm>},
    {platform::scan::kF5, DosShell},
    {platform::scan::kF8, DropToBbs},
    {platform::scan::kF9, GoesOn<ToggleLocalDisplay>},
    {platform::scan::kF10, OpenChat},
    {platform::scan::kAltX, GoesOn<ToggleDropToDos>},
    {platform::scan::kAltN, GoesOn<ToggleNextCaller>},
};

}  // namespace

std::optional<SessionEnd> ApplySysopKey(DoorParts& door, PcKey key) {
  if (!key.extended()) return std::nullopt;
  for (const SysopKey& sysopKey : kSysopKeys) {
    if (sysopKey.scan == key.scan) return sysopKey.action(door);
  }
  return std::nullopt;
}

}  // namespace doorkit
