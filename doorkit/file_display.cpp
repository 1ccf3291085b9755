#include "doorkit/file_display.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/kit_text.h"
#include "doorkit/sending.h"
#include "platform/files.h"
#include "platform/screen_model.h"
#include "platform/text.h"

namespace doorkit {

namespace {

constexpr int kLinesPerPage = 21;
constexpr std::size_t kBlockSize = 256;
constexpr char kEndOfFileMark = 26;
constexpr std::uint8_t kBrightWhiteOnBlack = 0x0F;

std::vector<std::string> ReadLines(const std::string& path) {
  platform::TextLines text(platform::ReadWholeFile(path));
  std::vector<std::string> lines;
  while (!text.AtEnd()) lines.push_back(text.ReadLine());
  return lines;
}

// Puts the local cursor where the tracked cursor stands (after a clear,
// whose line end leaves the local cursor one row lower).
void PlaceLocalAtTracked(Door& door) {
  door.console.screen().MoveCursor(std::clamp(door.cursor.CursorRow, 1, kLastWindowRow),
                                   door.cursor.CursorColumn);
}

// An animation goes out whole: the local console gets it with a line end,
// the caller with a NUL after it.
void ShowAnimation(Door& door, const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  door.console.Write(all);
  door.console.screen().LineEnd();
  door.console.Refresh();
  SendToCaller(door, all + std::string(1, '\0'));
  door.cursor.CursorRow = std::clamp(static_cast<int>(lines.size()), 1, kLastWindowRow);
}

// One line of a plain text file on both screens.
void ShowPlainLine(Door& door, std::string line, int mode) {
  if (mode == 2) {
    // Shown at the tracked position, and so to the caller too; nothing
    // while the display is off.
    if (door.session.ScreenDisplay) ShowText(door, {.text = line});
  } else {
    door.console.screen().SetTextAttribute(kBrightWhiteOnBlack);
    door.console.Write(line);
    door.console.screen().LineEnd();
    door.console.Refresh();
  }
  if (mode != 2) SendToCaller(door, line + std::string(1, '\0') + door.texts.LineEnd);
  ++door.cursor.CursorRow;
  door.cursor.CursorColumn = 1;
}

// The pause after a page: false when the caller chose to stop.
bool NextPage(Door& door) {
  PressEnterOrExit(door);
  if (door.input.InputText == "E" || door.input.InputText == "e") return false;
  ClearScreen(door, 0);
  PlaceLocalAtTracked(door);
  return true;
}

void ShowPlainText(Door& door, const std::vector<std::string>& lines, int mode) {
  int onPage = 0;
  for (const std::string& line : lines) {
    ShowPlainLine(door, line, mode);
    if (++onPage == kLinesPerPage) {
      if (!NextPage(door)) return;
      onPage = 0;
    }
  }
}

// A caller's key that stops a display: Q, X or a blank, either case.
bool IsStopKey(int ch) { return ch == 'Q' || ch == 'q' || ch == 'X' || ch == 'x' || ch == ' '; }

// One check for a stop: a caller's stop key, or any local key.
bool StopRequested(Door& door) {
  if (!door.session.LocalMode && IsStopKey(door.line.ReadChar())) return true;
  return door.console.keyboard().ReadKey().has_value();
}

// Waits (through the event wait, with the carrier and time limits watched)
// until the caller types a stop key or a local key is pressed.
void WaitForStopKey(Door& door) {
  for (;;) {
    if (StopRequested(door)) return;
    if (!door.session.LocalMode && door.line.CarrierLost()) CarrierLostExit(door);
    CheckTime(door, door.input.LastKeySeconds);
    WaitForKeys(door, kPassLimit);
  }
}

// The bytes of an ANSI file that are shown: all but a final Ctrl-Z.
std::string AnsiBytes(const std::string& path) {
  std::string bytes = platform::ReadWholeFile(path);
  if (!bytes.empty() && bytes.back() == kEndOfFileMark) bytes.pop_back();
  return bytes;
}

// The whole screen is the writing area while a file is shown; the cursor
// stays where it was.
void SetLocalWindow(Door& door, int top, int bottom) {
  platform::ScreenModel& screen = door.console.screen();
  const int row = screen.CursorRow(), column = screen.CursorColumn();
  screen.SetWindow(top, bottom);
  screen.MoveCursor(row, column);
}

void SendBlocks(Door& door, const std::string& bytes, int abortable) {
  for (std::size_t at = 0; at < bytes.size(); at += kBlockSize) {
    if (abortable == 1 && StopRequested(door)) return;
    const std::string block = bytes.substr(at, kBlockSize);
    door.console.Write(block);
    SendToCaller(door, block);
  }
}

}  // namespace

bool IsAnimationLine(const std::string& line) {
  const std::string upper = platform::UpperCase(line);
  for (const char* move : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"}) {
    if (upper.find(move) != std::string::npos) return true;
  }
  return false;
}

void FileNotFound(Door& door) {
  NewLines(door, 1);
  ShowText(door, {.text = "File not found!", .foreground = 12, .beep = 1, .lineFeeds = 1,
                  .centred = 1});
  Delay(door, 2);
}

void ShowTextFile(Door& door, std::string path, int pauseAtEnd, int mode) {
  path = std::string(platform::Trim(path));
  if (path.empty() || !platform::FileReadable(path)) {
    FileNotFound(door);
    return;
  }
  const std::vector<std::string> lines = ReadLines(path);
  if (mode == 1) {
    ClearScreen(door, 0);
  } else {
    ShowText(door, {.row = 1, .column = 1});
  }
  PlaceLocalAtTracked(door);

  if (std::any_of(lines.begin(), lines.end(), IsAnimationLine)) {
    ShowAnimation(door, lines);
  } else {
    ShowPlainText(door, lines, mode);
  }
  if (pauseAtEnd == 1) PressEnter(door);
}

void ShowAnsiFile(Door& door, std::string path, int afterwards, int abortable) {
  path = std::string(platform::Trim(path));
  if (path.empty() || !platform::FileReadable(path)) {
    FileNotFound(door);
    return;
  }
  const std::string bytes = AnsiBytes(path);
  SetLocalWindow(door, 1, platform::kScreenRows);
  SendBlocks(door, bytes, abortable);
  SetLocalWindow(door, 1, kLastWindowRow);
  if (afterwards == 1) PressEnter(door);
  if (afterwards == 2) WaitForStopKey(door);
}

}  // namespace doorkit
