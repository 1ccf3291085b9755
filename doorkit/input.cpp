#include "doorkit/input.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/local_writes.h"
#include "doorkit/sending.h"
#include "doorkit/session_clock.h"
#include "doorkit/waits.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace doorkit {

namespace {

constexpr std::size_t kMostWrappedLines = 20;
constexpr int kLastTypingColumn = 79;

// The keys of one pass: the caller's character (0 when none) and the local key.
struct PassKeys {
  int remote = 0;
  std::optional<platform::PcKey> local;

  // The local key's character code; 0 for none or an extended key.
  int LocalChar() const { return local && !local->extended() ? local->ch : 0; }
  bool Is(int code) const { return remote == code || LocalChar() == code; }
  bool Any() const { return remote != 0 || local.has_value(); }
};

// One line of keyed input in the making.
class LineEditor {
 public:
  LineEditor(const Screen& screen, const KeyInput& keys, const InputRequest& request)
      : screen_(screen), keys_(keys), request_(request) {}

  void Begin();
  // Runs passes until the input ends: with kText by ENTER or at the length
  // limit, the wrapped lines joined before the last one; otherwise by a
  // time-out, the sysop's ESC in chat or the end of the session.
  InputResult Run();

 private:
  // The wrapped lines joined.
  std::string Joined() const;
  std::optional<InputResult> Pass();
  std::optional<SessionEnd> WatchTime();
  PassKeys ReadKeys();
  void EraseLastCharacter();
  void BringBackWrappedLine();
  bool AcceptCharacter(const PassKeys& keys);
  bool WouldNeedTooManyLines(char c) const;
  void WrapLastWord();
  // Typed text in the echo colours (markup off).
  void Echo(std::string text, int lineFeeds = 0);
  bool TimedOut() const;
  int SecondsToTimeOut() const;
  [[nodiscard]] bool WaitForNextPass();
  int Length() const { return static_cast<int>(text_.size() + wrappedTotal_); }

  const Screen& screen_;
  const KeyInput& keys_;
  const InputRequest& request_;
  std::string text_;
  std::vector<std::string> wrapped_;
  std::size_t wrappedTotal_ = 0;
  int startColumn_ = 1;
  std::int32_t startSeconds_ = 0;
  Looks looks_;  // what the next pass looks at
};

void LineEditor::Begin() {
  startSeconds_ = SecondsNow(keys_.clock);
  // Typing begins where the prompt left the cursor.
  startColumn_ = screen_.cursor.CursorColumn;
}

InputResult LineEditor::Run() {
  for (;;) {
    if (std::optional<InputResult> end = Pass()) return *std::move(end);
  }
}

std::string LineEditor::Joined() const {
  std::string text;
  for (const std::string& line : wrapped_) text += line;
  return text;
}

std::optional<InputResult> LineEditor::Pass() {
  InputState& state = keys_.state;
  if (const auto end = WatchTime()) return InputResult::Ending(*end);
  if (CarrierGone(keys_, looks_)) return InputResult::Ending(SessionEnd::kCarrierLost);
  const PassKeys keys = ReadKeys();
  if (keys.Is(platform::kBackspace)) {
    EraseLastCharacter();
  } else if (keys.Is(platform::kEnter) || AcceptCharacter(keys)) {
    return InputResult{InputEnd::kText, Joined() + text_};
  }
  if (keys.local) {
    state.LastKeySeconds = SecondsNow(keys_.clock);
    const KeyEffect effect = keys_.watch.SysopKey(*keys.local);
    if (effect.endsChatLine) return InputResult{InputEnd::kSysopEscape};
    if (effect.sessionEnd) return InputResult::Ending(*effect.sessionEnd);
  }
  if (TimedOut()) return InputResult{InputEnd::kTimedOut};
  if (keys.Any()) {
    // More keys may be waiting: only an idle pass sleeps.
    looks_ = Looks{};
  } else if (!WaitForNextPass()) {
    return InputResult::Ending(SessionEnd::kCarrierLost);
  }
  return std::nullopt;
}

// The limits, and every 30 seconds of the clock the times and the status
// line renewed by the watch; the times just renewed may end the session at
// once.
std::optional<SessionEnd> LineEditor::WatchTime() {
  std::int32_t& lastKey = keys_.state.LastKeySeconds;
  if (const auto end = keys_.watch.CheckTime(lastKey)) return end;
  if (RefreshOnHalfMinute(keys_)) return keys_.watch.CheckTime(lastKey);
  return std::nullopt;
}

PassKeys LineEditor::ReadKeys() {
  PassKeys keys;
  if (!keys_.localMode && looks_.line) {
    keys.remote = keys_.line.ReadChar();
    // A FOSSIL line's "*" is noise of the driver.
    if (keys_.standardIoLine && keys.remote == '*') keys.remote = 0;
  }
  keys.local = NextLocalKey(keys_, looks_.keyboard);
  return keys;
}

// Backspace: the last character goes on both screens; on an emptied
// continuation line the line before comes back.
void LineEditor::EraseLastCharacter() {
  if (!text_.empty()) {
    TrackedCursor& cursor = screen_.cursor;
    if (cursor.CursorColumn > 1) {
      --cursor.CursorColumn;
    } else if (cursor.CursorRow > 1) {
      --cursor.CursorRow;
      cursor.CursorColumn = platform::kScreenColumns;
    }
    platform::ScreenModel& local = screen_.console.screen();
    local.Put(cursor.CursorRow, cursor.CursorColumn, platform::Cell{' ', local.TextAttribute()});
    const DoorTexts& texts = screen_.texts;
    SendToCaller(screen_.caller, texts.BackspaceText + texts.BlankText + texts.BackspaceText);
    text_.pop_back();
    PlaceLocalCursor(screen_);
  }
  if (text_.empty() && !wrapped_.empty()) BringBackWrappedLine();
}

void LineEditor::BringBackWrappedLine() {
  text_ = wrapped_.back();
  const int length = static_cast<int>(text_.size());
  TrackedCursor& cursor = screen_.cursor;
  cursor.CursorColumn = wrapped_.size() == 1 ? length + startColumn_ : length + 1;
  cursor.CursorRow = std::max(1, cursor.CursorRow - 1);
  ShowText(screen_, {.row = cursor.CursorRow, .column = cursor.CursorColumn});
  wrapped_.pop_back();
  wrappedTotal_ = Joined().size();
}

// A printable key (32 to 127): echoed, added and wrapped. True when the
// input is complete (hot key at the length limit).
bool LineEditor::AcceptCharacter(const PassKeys& keys) {
  const int local = keys.LocalChar();
  if (!(keys.remote > 31 || local > 31) || keys.remote > 127 || local > 127) return false;
  keys_.state.LastKeySeconds = SecondsNow(keys_.clock);
  // The local key wins over the caller's.
  const char c = static_cast<char>(local > 31 ? local : keys.remote);
  const bool full =
      request_.maxLength > 0 && Length() == request_.maxLength && !request_.returnAtMax;
  if (full || WouldNeedTooManyLines(c)) {
    ShowText(screen_, {.beep = true});
    return false;
  }
  if (request_.echo) Echo(std::string(1, c));
  text_ += c;
  // Without echo the cursor stands still and there is nothing to wrap.
  if (request_.echo && screen_.cursor.CursorColumn > kLastTypingColumn) WrapLastWord();
  return request_.maxLength > 0 && request_.returnAtMax && Length() >= request_.maxLength;
}

// The list of wrapped lines is full and this character would start another.
bool LineEditor::WouldNeedTooManyLines(char c) const {
  if (!request_.echo || wrapped_.size() < kMostWrappedLines) return false;
  const int column = std::clamp(screen_.cursor.CursorColumn, 1, platform::kScreenColumns);
  const int columnAfter = std::min(column + 1, platform::kScreenColumns);
  if (columnAfter <= kLastTypingColumn) return false;
  return c == ' ' || text_.find(' ') != std::string::npos;
}

// The last word moves to a new line; the text up to its blank is kept.
void LineEditor::WrapLastWord() {
  const std::size_t blank = text_.rfind(' ');
  if (blank == std::string::npos) return;
  wrapped_.push_back(text_.substr(0, blank + 1));
  wrappedTotal_ += wrapped_.back().size();
  const std::string word = text_.substr(blank + 1);
  const int wordLength = static_cast<int>(word.size());
  screen_.cursor.CursorColumn -= wordLength;
  Echo(std::string(word.size(), ' '), 1);
  Echo(word);
  text_ = word;
}

void LineEditor::Echo(std::string text, int lineFeeds) {
  ShowText(screen_, {.text = std::move(text), .foreground = request_.echoForeground,
                     .background = request_.echoBackground, .lineFeeds = lineFeeds});
}

bool LineEditor::TimedOut() const {
  return request_.timeoutSeconds != 0 &&
         platform::SecondsBetween(startSeconds_, SecondsNow(keys_.clock)) > request_.timeoutSeconds;
}

// The whole seconds from the current one to the first that is past the
// time-out; a long way off without one.
int LineEditor::SecondsToTimeOut() const {
  if (request_.timeoutSeconds == 0) return kClockLookSeconds;
  const std::int32_t elapsed = platform::SecondsBetween(startSeconds_, SecondsNow(keys_.clock));
  return static_cast<int>(std::clamp<std::int64_t>(
      std::int64_t{request_.timeoutSeconds} + 1 - elapsed, 1, kClockLookSeconds));
}

// Sleeps until a key or caller byte comes, or the next deadline: the
// session's (every limit falls on a whole second of the clock) or the
// time-out's. False when the caller's line was given up meanwhile.
bool LineEditor::WaitForNextPass() {
  const int seconds = std::min(SecondsToDeadline(keys_), SecondsToTimeOut());
  const std::optional<Looks> looks = WaitForKeys(keys_, UntilSecondsAhead(keys_.clock, seconds));
  if (!looks) return false;
  looks_ = *looks;
  return true;
}

// A press-ENTER prompt: on an ANSI terminal on the window's last row, the
// position kept and given back; otherwise on a line of its own.
struct LastRowPrompt {
  bool clearRowFirst;   // ANSI: the row is cleared before the prompt
  ScreenMessage ansi;   // shown centred from column 1, with markup
  ScreenMessage plain;  // shown where the cursor stands
  InputRequest input;
};

InputResult PromptOnLastRow(const Screen& screen, const KeyInput& keys, LastRowPrompt prompt) {
  const bool ansi = screen.Flags().AnsiTerminal;
  TrackedCursor& cursor = screen.cursor;
  const int row = cursor.CursorRow, column = cursor.CursorColumn;
  if (ansi) {
    if (prompt.clearRowFirst) CLREOL(screen, kLastWindowRow, 1, kBlack);
    prompt.ansi.row = kLastWindowRow;
    prompt.ansi.column = 1;
    prompt.ansi.centred = true;
    prompt.ansi.colourCodes = true;
    ShowText(screen, prompt.ansi);
  } else {
    if (cursor.CursorRow < kLastWindowRow) NewLines(screen, 1);
    ShowText(screen, prompt.plain);
  }
  keys.state.SkipInputNewline = true;
  InputResult result = ReadInput(screen, keys, prompt.input);
  if (result.Ends()) return result;
  if (ansi) {
    CLREOL(screen, kLastWindowRow, 1, kBlack);
    cursor.CursorRow = row;
    cursor.CursorColumn = column;
    PlaceLocalCursor(screen);
  }
  return result;
}

}  // namespace

InputResult ReadInput(const Screen& screen, const KeyInput& keys, const InputRequest& request) {
  screen.console.screen().ShowCursor(true);
  keys.state.LastKeySeconds = SecondsNow(keys.clock);
  keys.state.HalfMinuteHandled = false;
  LineEditor editor(screen, keys, request);
  ShowText(screen, {.text = request.prompt, .foreground = request.promptForeground,
                    .background = request.promptBackground, .row = request.row,
                    .column = request.column, .colourCodes = true});
  editor.Begin();
  InputResult result = editor.Run();
  if (result.End != InputEnd::kText) return result;
  if (keys.state.SkipInputNewline) {
    keys.state.SkipInputNewline = false;
  } else {
    NewLines(screen, 1);
  }
  return result;
}

InputResult PressEnter(const Screen& screen, const KeyInput& keys) {
  if (screen.cursor.CursorRow == kLastWindowRow) NewLines(screen, 1);
  return PromptOnLastRow(screen, keys, {
      .clearRowFirst = true,
      .ansi = {.text = " Press (%}ENTER}) to Continue ", .foreground = kLightRed},
      .plain = {.text = std::string(27, ' ') + " Press (ENTER) to Continue "},
      // Any line ended by ENTER, nothing echoed.
      .input = {.maxLength = 80, .promptForeground = kLightCyan},
  });
}

InputResult PressEnterOrExit(const Screen& screen, const KeyInput& keys) {
  if (screen.cursor.CursorRow == kLastWindowRow) {
    NewLines(screen, 1);
  } else {
    CLREOL(screen, kLastWindowRow, 1, kBlack);
  }
  return PromptOnLastRow(screen, keys, {
      .clearRowFirst = false,
      .ansi = {.text = " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
               .foreground = kLightRed},
      .plain = {.text = std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                .lineFeeds = 1},
      // One key ends the input.
      .input = {.maxLength = 1, .echoForeground = kLightGreen, .returnAtMax = true,
                .promptForeground = kLightCyan},
  });
}

}  // namespace doorkit
