#include "doorkit/file_display.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/sending.h"
#include "doorkit/waits.h"
#include "platform/file_entries.h"
#include "platform/screen_model.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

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
void PlaceLocalAtTracked(const Screen& screen) {
  screen.console.screen().MoveCursor(std::clamp(screen.cursor.CursorRow, 1, kLastWindowRow),
                                     screen.cursor.CursorColumn);
}

// An animation goes out whole: the local console gets it with a line end,
// the caller with a NUL after it.
void ShowAnimation(const Screen& screen, const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  screen.console.Write(all);
  screen.console.screen().LineEnd();
  screen.console.Refresh();
  SendToCaller(screen.caller, all + std::string(1, '\0'));
  screen.cursor.CursorRow = std::clamp(static_cast<int>(lines.size()), 1, kLastWindowRow);
}

// One line of a plain text file on both screens.
void ShowPlainLine(const Screen& screen, std::string line, TextFileMode mode) {
  if (mode == TextFileMode::kPositioned) {
    // Shown at the tracked position, and so to the caller too; nothing
    // while the display is off.
    if (screen.Flags().ScreenDisplay) ShowText(screen, {.text = line});
  } else {
    screen.console.screen().SetTextAttribute(kBrightWhiteOnBlack);
    screen.console.Write(line);
    screen.console.screen().LineEnd();
    screen.console.Refresh();
    SendToCaller(screen.caller, line + std::string(1, '\0') + screen.texts.LineEnd);
  }
  ++screen.cursor.CursorRow;
  screen.cursor.CursorColumn = 1;
}

// What the pause after a page gave: go on, stop (the caller's "E"), or
// the session's end.
struct PageEnd {
  bool stop = false;
  std::optional<SessionEnd> sessionEnd;
};

PageEnd NextPage(const Screen& screen, const KeyInput& keys) {
  const InputResult answer = PressEnterOrExit(screen, keys);
  if (answer.Ends()) return {true, answer.Ends()};
  if (answer.InputText == "E" || answer.InputText == "e") return {true};
  ClearScreen(screen, kBlack);
  PlaceLocalAtTracked(screen);
  return {};
}

std::optional<SessionEnd> ShowPlainText(const Screen& screen, const KeyInput& keys,
                                        const std::vector<std::string>& lines, TextFileMode mode) {
  int onPage = 0;
  for (const std::string& line : lines) {
    ShowPlainLine(screen, line, mode);
    if (++onPage == kLinesPerPage) {
      const PageEnd page = NextPage(screen, keys);
      if (page.stop) return page.sessionEnd;
      onPage = 0;
    }
  }
  return std::nullopt;
}

// A caller's key that stops a display: Q, X or a blank, either case.
bool IsStopKey(int ch) { return ch == 'Q' || ch == 'q' || ch == 'X' || ch == 'x' || ch == ' '; }

// One check for a stop: a caller's stop key, or any local key; each looked
// at when `looks` says so.
bool StopRequested(const KeyInput& keys, const Looks& looks = {}) {
  if (!keys.localMode && looks.line && IsStopKey(keys.line.ReadChar())) return true;
  return NextLocalKey(keys, looks.keyboard).has_value();
}

// Waits (through the event wait, with the carrier and time limits watched)
// until the caller types a stop key or a local key is pressed; or gives
// why the session ends meanwhile.
std::optional<SessionEnd> WaitForStopKey(const KeyInput& keys) {
  for (Looks looks;;) {
    if (StopRequested(keys, looks)) return std::nullopt;
    if (CarrierGone(keys, looks)) return SessionEnd::kCarrierLost;
    if (const auto end = keys.watch.CheckTime(keys.state.LastKeySeconds)) return end;
    const std::optional<Looks> woken =
        WaitForKeys(keys, UntilSecondsAhead(keys.clock, SecondsToDeadline(keys)));
    if (!woken) return SessionEnd::kCarrierLost;
    looks = *woken;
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
void SetLocalWindow(platform::LocalConsole& console, int top, int bottom) {
  platform::ScreenModel& screen = console.screen();
  const int row = screen.CursorRow(), column = screen.CursorColumn();
  screen.SetWindow(top, bottom);
  screen.MoveCursor(row, column);
}

void SendBlocks(const Screen& screen, const KeyInput& keys, const std::string& bytes,
                Abortable abortable) {
  for (std::size_t at = 0; at < bytes.size(); at += kBlockSize) {
    if (abortable == Abortable::kOnStopKey && StopRequested(keys)) return;
    const std::string block = bytes.substr(at, kBlockSize);
    screen.console.Write(block);
    SendToCaller(screen.caller, block);
  }
}

// The press of ENTER that ends a display, when asked for.
std::optional<SessionEnd> PressEnterAfter(const Screen& screen, const KeyInput& keys) {
  return PressEnter(screen, keys).Ends();
}

}  // namespace

bool IsAnimationLine(const std::string& line) {
  const std::string upper = platform::UpperCase(line);
  for (const char* move : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"}) {
    if (upper.find(move) != std::string::npos) return true;
  }
  return false;
}

void FileNotFound(const Screen& screen, const KeyInput& keys) {
  NewLines(screen, 1);
  ShowText(screen, {.text = "File not found!", .foreground = kLightRed, .beep = true,
                    .lineFeeds = 1, .centred = true});
  Delay(keys, 2);
}

std::optional<SessionEnd> ShowTextFile(const Screen& screen, const KeyInput& keys,
                                       std::string path, AfterDisplay pauseAtEnd,
                                       TextFileMode mode) {
  path = std::string(platform::Trim(path));
  if (path.empty() || !platform::FileReadable(path)) {
    FileNotFound(screen, keys);
    return std::nullopt;
  }
  const std::vector<std::string> lines = ReadLines(path);
  if (mode == TextFileMode::kClearFirst) {
    ClearScreen(screen, kBlack);
  } else {
    ShowText(screen, {.row = 1, .column = 1});
  }
  PlaceLocalAtTracked(screen);

  if (std::any_of(lines.begin(), lines.end(), IsAnimationLine)) {
    ShowAnimation(screen, lines);
  } else if (const auto end = ShowPlainText(screen, keys, lines, mode)) {
    return end;
  }
  if (pauseAtEnd == AfterDisplay::kPressEnter) return PressEnterAfter(screen, keys);
  return std::nullopt;
}

std::optional<SessionEnd> ShowAnsiFile(const Screen& screen, const KeyInput& keys,
                                       std::string path, AfterDisplay afterwards,
                                       Abortable abortable) {
  path = std::string(platform::Trim(path));
  if (path.empty() || !platform::FileReadable(path)) {
    FileNotFound(screen, keys);
    return std::nullopt;
  }
  const std::string bytes = AnsiBytes(path);
  SetLocalWindow(screen.console, 1, platform::kScreenRows);
  SendBlocks(screen, keys, bytes, abortable);
  SetLocalWindow(screen.console, 1, kLastWindowRow);
  if (afterwards == AfterDisplay::kPressEnter) return PressEnterAfter(screen, keys);
  if (afterwards == AfterDisplay::kStopKey) return WaitForStopKey(keys);
  return std::nullopt;
}

}  // namespace doorkit
