#include "doorkit/chat.h"

#include <string>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/local_writes.h"
#include "doorkit/screen_save.h"
#include "doorkit/sending.h"
#include "doorkit/session_clock.h"
#include "doorkit/status_line.h"
#include "platform/clock.h"
#include "platform/shell.h"

namespace doorkit {

namespace {

// What an interruption keeps of the game to give it back afterwards (the
// interrupted input keeps its own text).
struct Interrupted {
  platform::SavedScreen screen;
  int row;
  int column;
};

Interrupted Remember(const DoorParts& door) {
  return Interrupted{SCRSAVE(door.console), door.cursor.CursorRow, door.cursor.CursorColumn};
}

// After ENTER the game's screen comes back where it stood, and the
// interrupted input goes on.
std::optional<SessionEnd> ReturnToGame(DoorParts& door, const Interrupted& was) {
  if (const auto end = PressEnter(door.screen, door.keys).Ends()) return end;
  RedisplayScreen(door.screen, was.screen);
  door.cursor.CursorRow = was.row;
  door.cursor.CursorColumn = was.column;
  ShowText(door.screen, {.row = was.row, .column = was.column});
  return std::nullopt;
}

std::string ClockText(const DoorParts& door) { return platform::HourMinuteText(door.clock.Now()); }

// The chat's lines, one ReadInput each, until the sysop's ESC.
std::optional<SessionEnd> ChatLines(DoorParts& door) {
  bool escaped = false;
  for (;;) {
    PlaceLocalCursor(door.screen);
    if (escaped) return std::nullopt;
    const InputResult line = ReadInput(door.screen, door.keys,
                                       {.echoForeground = kLightGreen, .returnAtMax = true,
                                        .promptForeground = kLightCyan, .echo = true});
    if (line.Ends()) return line.Ends();
    escaped = line.End == InputEnd::kSysopEscape;
  }
}

// The shell on the sysop's terminal; without one there is nothing to run it on.
void RunShellLocally(DoorParts& door) {
  platform::ScreenModel& screen = door.console.screen();
  const int top = screen.WindowTop(), bottom = screen.WindowBottom();
  screen.SetWindow(1, platform::kScreenRows);
  ClearLocalWindow(door.console);
  if (door.console.HasTerminal()) {
    // The caller sees why the door stands still before the shell starts.
    static_cast<void>(DrainCallersLine(door.output));
    door.console.Suspend();
    platform::RunCommandProcessor();
    door.console.Resume();
  }
  ClearLocalWindow(door.console);
  screen.SetWindow(top, bottom);
}

}  // namespace

std::optional<SessionEnd> SysopChat(DoorParts& door) {
  // The sysop chats on the local screen even when its display is off.
  const bool display = door.session.ScreenDisplay;
  door.session.ScreenDisplay = true;
  door.console.SetShown(true);
  const Interrupted was = Remember(door);
  ClearScreen(door.screen, kBlack);
  ShowText(door.screen, {.text = "Sysop CHAT active at " + ClockText(door), .lineFeeds = 1});
  const int startMinute = platform::MinutesSinceMidnight(door.clock.Now());
  door.sysop.ChatActive = true;
  door.cursor.CursorRow = 3;
  door.cursor.CursorColumn = 1;
  if (const auto end = ChatLines(door)) return end;
  NewLines(door.screen, 2);
  ShowText(door.screen, {.text = "Sysop CHAT ended at " + ClockText(door), .lineFeeds = 1});
  const int chatMinutes =
      platform::MinutesBetween(startMinute, platform::MinutesSinceMidnight(door.clock.Now()));
  // The caller keeps the time spent chatting.
  door.session.TimeAdjustMinutes =
      static_cast<std::int16_t>(door.session.TimeAdjustMinutes - chatMinutes);
  ShowStatusLine(door);
  door.sysop.ChatActive = false;
  door.session.ScreenDisplay = display;
  door.console.SetShown(display);
  return ReturnToGame(door, was);
}

std::optional<SessionEnd> DosShell(DoorParts& door) {
  const Interrupted was = Remember(door);
  NewLines(door.screen, 1);
  ShowText(door.screen,
           {.text = "Sysop has exited to DOS ...", .foreground = kLightRed, .lineFeeds = 1});
  NewLines(door.screen, 1);
  RunShellLocally(door);
  // The shell's time is not the caller's idle time.
  door.input.LastKeySeconds = SecondsNow(door.clock);
  ClearScreen(door.screen, kBlack);
  NewLines(door.screen, 2);
  ShowText(door.screen, {.text = "I'm back. Thanks for waiting!", .foreground = kLightCyan,
                         .lineFeeds = 1, .centred = true});
  return ReturnToGame(door, was);
}

}  // namespace doorkit
