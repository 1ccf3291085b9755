#include "doorkit/chat.h"

#include <string>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/kit_text.h"
#include "doorkit/sending.h"
#include "doorkit/sysop.h"
#include "platform/clock.h"
#include "platform/shell.h"

namespace doorkit {

namespace {

constexpr int kMinutesPerDay = 1440;


// What an interruption keeps of the game to give it back afterwards.
struct Interrupted {
  platform::SavedScreen screen;
  int row;
  int column;
  std::string inputText;
};

Interrupted Remember(const Door& door) {
  return Interrupted{SCRSAVE(door), door.cursor.CursorRow, door.cursor.CursorColumn,
                     door.input.InputText};
}

// After ENTER the game's screen comes back where it stood, and the
// interrupted input goes on.
void ReturnToGame(Door& door, const Interrupted& was) {
  PressEnter(door);
  RedisplayScreen(door, was.screen);
  door.cursor.CursorRow = was.row;
  door.cursor.CursorColumn = was.column;
  ShowText(door, {.row = was.row, .column = was.column});
  door.input.InputText = was.inputText;
}

// One stretch of cells in the same colours, shown at the tracked position.
void ShowRun(Door& door, const std::string& run, std::uint8_t attribute) {
  if (run.empty()) return;
  ShowText(door, {.text = run, .foreground = platform::Foreground(attribute),
                  .background = platform::Background(attribute),
                  .blink = platform::Blinking(attribute) ? 1 : 0});
}

// Colours and blink of a cell (the character left out).
std::uint8_t Look(platform::Cell cell) { return cell.attr; }

std::string ClockText(const Door& door) { return platform::HourMinuteText(door.clock.Now()); }

// The chat's lines, one ReadInput each, until the sysop's ESC.
void ChatLines(Door& door) {
  for (;;) {
    PlaceLocalCursor(door);
    if (door.input.InputText == door.texts.EscText) return;
    ReadInput(door, {.echoForeground = 10, .returnAtMax = 1, .promptForeground = 11, .echo = 1});
  }
}

// The shell on the sysop's terminal; without one there is nothing to run it on.
void RunShellLocally(Door& door) {
  platform::ScreenModel& screen = door.console.screen();
  const int top = screen.WindowTop(), bottom = screen.WindowBottom();
  screen.SetWindow(1, platform::kScreenRows);
  ClearLocalWindow(door);
  if (door.console.HasTerminal()) {
    // The caller sees why the door stands still before the shell starts.
    DrainCallersLine(door);
    door.console.Suspend();
    platform::RunCommandProcessor();
    door.console.Resume();
  }
  ClearLocalWindow(door);
  screen.SetWindow(top, bottom);
}

}  // namespace

platform::SavedScreen SCRSAVE(const Door& door) { return door.console.screen().Save(); }

void RedisplayScreen(Door& door, const platform::SavedScreen& saved) {
  ClearScreen(door, 0);
  // The first cell's colours, without its blink, start the first run.
  std::uint8_t previous = Look(saved[0]) & 0x7F;
  for (int row = 1; row <= kLastWindowRow; ++row) {
    std::string run;
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const platform::Cell cell = saved[(row - 1) * platform::kScreenColumns + (column - 1)];
      if (Look(cell) == previous) {
        run += static_cast<char>(cell.ch);
        continue;
      }
      ShowRun(door, run, previous);
      ShowRun(door, std::string(1, static_cast<char>(cell.ch)), Look(cell));
      run.clear();
      previous = Look(cell);
    }
    ShowRun(door, run, previous);
    if (row < kLastWindowRow) NewLines(door, 1);
  }
}

void SysopChat(Door& door) {
  // The sysop chats on the local screen even when its display is off.
  const bool display = door.session.ScreenDisplay;
  door.session.ScreenDisplay = true;
  door.console.SetShown(true);
  const Interrupted was = Remember(door);
  ClearScreen(door, 0);
  ShowText(door, {.text = "Sysop CHAT active at " + ClockText(door), .lineFeeds = 1});
  const int startMinute = platform::MinutesSinceMidnight(door.clock.Now());
  door.sysop.ChatActive = true;
  door.cursor.CursorRow = 3;
  door.cursor.CursorColumn = 1;
  ChatLines(door);
  door.input.InputText.clear();
  NewLines(door, 2);
  ShowText(door, {.text = "Sysop CHAT ended at " + ClockText(door), .lineFeeds = 1});
  int chatMinutes = platform::MinutesSinceMidnight(door.clock.Now()) - startMinute;
  if (chatMinutes < 0) chatMinutes += kMinutesPerDay;
  // The caller keeps the time spent chatting.
  door.session.TimeAdjustMinutes = static_cast<std::int16_t>(door.session.TimeAdjustMinutes - chatMinutes);
  ShowStatusLine(door);
  door.sysop.ChatActive = false;
  door.session.ScreenDisplay = display;
  door.console.SetShown(display);
  ReturnToGame(door, was);
}

void DosShell(Door& door) {
  const Interrupted was = Remember(door);
  NewLines(door, 1);
  ShowText(door, {.text = "Sysop has exited to DOS ...", .foreground = 12, .lineFeeds = 1});
  NewLines(door, 1);
  RunShellLocally(door);
  // The shell's time is not the caller's idle time.
  door.input.LastKeySeconds = SecondsNow(door);
  ClearScreen(door, 0);
  NewLines(door, 2);
  ShowText(door, {.text = "I'm back. Thanks for waiting!", .foreground = 11, .lineFeeds = 1,
                  .centred = 1});
  ReturnToGame(door, was);
}

}  // namespace doorkit
