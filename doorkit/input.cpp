#include "doorkit/input.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/exit.h"
#include "doorkit/kit_text.h"
#include "doorkit/sending.h"
#include "doorkit/startup.h"
#include "doorkit/sysop.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace doorkit {

namespace {

constexpr std::int32_t kDaySeconds = 86400;
constexpr std::int32_t kIdleLimitSeconds = 300;
constexpr int kStatusRefreshSeconds = 30;
constexpr std::size_t kMostWrappedLines = 20;
constexpr int kLastTypingColumn = 79;

// Seconds from `from` to `to`, both since midnight, across midnight.
std::int32_t SecondsBetween(std::int32_t from, std::int32_t to) {
  std::int32_t difference = to - from;
  if (difference < 0) difference += kDaySeconds;
  return difference;
}

// " 5.0" for 300 seconds: whole minutes as a number text, then the
// hundredths of a minute that the seconds make, remainder dropped.
std::string LimitMinutesText(std::int32_t limitSeconds) {
  return platform::NumberText(limitSeconds / 60) + "." +
         std::to_string((limitSeconds % 60) * 100 / 60);
}

// The idle limit passed: the caller is sent back.
[[noreturn]] void KeyboardTimeout(Door& door) {
  NewLines(door, 2);
  ShowText(door, {.text = "Keyboard timeout after" + LimitMinutesText(kIdleLimitSeconds) +
                          " minutes . . .",
                  .foreground = 12, .beep = 1, .lineFeeds = 1, .centred = 1});
  Delay(door, 3);
  DoorExit(door, "Y");
}

// The caller's time is used up.
[[noreturn]] void TimeExpired(Door& door) {
  NewLines(door, 1);
  ShowText(door, {.text = "Sorry, but your time has expired!", .foreground = 12, .beep = 1,
                  .lineFeeds = 1, .centred = 1});
  DoorExit(door, "Y");
}

bool IdleLimitPassed(std::int32_t idle) { return idle > kIdleLimitSeconds; }

bool TimeUsedUp(const Door& door) { return door.session.TimeLeftMinutes < 2; }

// Idle seconds in which the port is renewed.
bool InRenewalWindow(std::int32_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

// A session without a BBS line at all.
bool TrueLocalSession(const Door& door) {
  return door.session.ConnectSpeed == "LOCAL" && door.session.LocalMode;
}

// Renews the caller's port in place. Closing it would hand a terminal back
// to the board's settings (cooked, with echo) for the pause, so a key typed
// then would be echoed and answered late; the port stays open, its
// settings are applied again, and carrier is looked at. A port that is not
// open is opened as door start-up opens it.
void RenewPort(Door& door) {
  if (door.line.IsOpen()) {
    door.line.RenewPort();
  } else {
    OpenCallersPort(door);
    door.line.ClearCarrierEvent();
    door.line.ArmCarrierEvent(true);
  }
  if (door.line.CarrierLost()) CarrierLostExit(door);
  door.session.LocalMode = false;
}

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
  LineEditor(Door& door, const InputRequest& request) : door_(door), request_(request) {}

  void Begin();
  // Runs passes until the input ends; false when it ended by a time-out or
  // the sysop's ESC in chat (no line end, no joining).
  bool Run();
  // The wrapped lines joined before the last one.
  std::string Joined() const;
  bool Wrapped() const { return !wrapped_.empty(); }

 private:
  enum class Step { kContinue, kEnd, kReturnNow };
  Step Pass();
  void RefreshOnHalfMinute();
  void WatchCarrier();
  PassKeys ReadKeys();
  void EraseLastCharacter();
  void BringBackWrappedLine();
  bool AcceptCharacter(const PassKeys& keys);
  bool WouldNeedTooManyLines(char c) const;
  void WrapLastWord();
  // Typed text in the echo colours (markup off).
  void Echo(std::string text, int lineFeeds = 0);
  bool TimedOut() const;
  void WaitForNextPass();
  int Length() const { return static_cast<int>(door_.input.InputText.size() + wrappedTotal_); }

  Door& door_;
  const InputRequest& request_;
  std::vector<std::string> wrapped_;
  std::size_t wrappedTotal_ = 0;
  int startColumn_ = 1;
  std::int32_t startSeconds_ = 0;
  bool halfMinuteHandled_ = false;
};

void LineEditor::Begin() {
  startSeconds_ = SecondsNow(door_);
  // Typing begins where the prompt left the cursor.
  startColumn_ = door_.cursor.CursorColumn;
}

bool LineEditor::Run() {
  for (;;) {
    const Step step = Pass();
    if (step == Step::kEnd) return true;
    if (step == Step::kReturnNow) return false;
  }
}

std::string LineEditor::Joined() const {
  std::string text;
  for (const std::string& line : wrapped_) text += line;
  return text;
}

LineEditor::Step LineEditor::Pass() {
  CheckTime(door_, door_.input.LastKeySeconds);
  RefreshOnHalfMinute();
  WatchCarrier();
  const PassKeys keys = ReadKeys();
  if (keys.Is(platform::kBackspace)) {
    EraseLastCharacter();
  } else if (keys.Is(platform::kEnter)) {
    return Step::kEnd;
  } else if (AcceptCharacter(keys)) {
    return Step::kEnd;
  }
  if (keys.local) {
    door_.input.LastKeySeconds = SecondsNow(door_);
    door_.input.KeyCode = keys.local->code();
    // The sysop's ESC ends a chat line at once.
    if (door_.sysop.ChatActive && keys.local->ch == platform::kEscape) {
      door_.input.InputText = door_.texts.EscText;
      return Step::kReturnNow;
    }
    ApplySysopKey(door_, *keys.local);
  }
  if (TimedOut()) {
    door_.input.InputText = "-1";
    return Step::kReturnNow;
  }
  // More keys may be waiting: only an idle pass sleeps.
  if (!keys.Any()) WaitForNextPass();
  return Step::kContinue;
}

// Every 30 seconds of the clock the times and the status line are renewed.
void LineEditor::RefreshOnHalfMinute() {
  if (SecondsNow(door_) % kStatusRefreshSeconds != 0) {
    halfMinuteHandled_ = false;
    return;
  }
  if (halfMinuteHandled_) return;
  halfMinuteHandled_ = true;
  UpdateTimes(door_);
  ShowStatusLine(door_);
}

// Loss of carrier, polled or noted by the line as an event, ends the door.
// A hang-up signal does so in a local session too: the sysop's terminal went.
void LineEditor::WatchCarrier() {
  if (door_.session.LocalMode) {
    if (door_.line.HungUp()) CarrierLostExit(door_);
    return;
  }
  if (door_.line.CarrierLost() || door_.line.CarrierEventPending()) CarrierLostExit(door_);
}

PassKeys LineEditor::ReadKeys() {
  PassKeys keys;
  if (!door_.session.LocalMode) {
    keys.remote = door_.line.ReadChar();
    // A FOSSIL line's "*" is noise of the driver.
    if (door_.startUp.UseFossil && keys.remote == '*') keys.remote = 0;
    if (keys.remote != 0) door_.input.KeyCode = static_cast<std::uint16_t>(keys.remote);
  }
  keys.local = door_.console.keyboard().ReadKey();
  return keys;
}

// Backspace: the last character goes on both screens; on an emptied
// continuation line the line before comes back.
void LineEditor::EraseLastCharacter() {
  if (!door_.input.InputText.empty()) {
    TrackedCursor& cursor = door_.cursor;
    if (cursor.CursorColumn > 1) {
      --cursor.CursorColumn;
    } else if (cursor.CursorRow > 1) {
      --cursor.CursorRow;
      cursor.CursorColumn = platform::kScreenColumns;
    }
    platform::ScreenModel& screen = door_.console.screen();
    screen.Put(cursor.CursorRow, cursor.CursorColumn, platform::Cell{' ', screen.TextAttribute()});
    const DoorTexts& texts = door_.texts;
    if (!door_.session.LocalMode) {
      SendToCaller(door_, texts.BackspaceText + texts.BlankText + texts.BackspaceText);
    }
    door_.input.InputText.pop_back();
    PlaceLocalCursor(door_);
  }
  if (door_.input.InputText.empty() && !wrapped_.empty()) BringBackWrappedLine();
}

void LineEditor::BringBackWrappedLine() {
  door_.input.InputText = wrapped_.back();
  const int length = static_cast<int>(door_.input.InputText.size());
  door_.cursor.CursorColumn = wrapped_.size() == 1 ? length + startColumn_ : length + 1;
  door_.cursor.CursorRow = std::max(1, door_.cursor.CursorRow - 1);
  ShowText(door_, {.row = door_.cursor.CursorRow, .column = door_.cursor.CursorColumn});
  wrapped_.pop_back();
  wrappedTotal_ = Joined().size();
}

// A printable key (32 to 127): echoed, added and wrapped. True when the
// input is complete (hot key at the length limit).
bool LineEditor::AcceptCharacter(const PassKeys& keys) {
  const int local = keys.LocalChar();
  if (!(keys.remote > 31 || local > 31) || keys.remote > 127 || local > 127) return false;
  door_.input.LastKeySeconds = SecondsNow(door_);
  // The local key wins over the caller's.
  const char c = static_cast<char>(local > 31 ? local : keys.remote);
  const bool full =
      request_.maxLength > 0 && Length() == request_.maxLength && request_.returnAtMax == 0;
  if (full || WouldNeedTooManyLines(c)) {
    ShowText(door_, {.beep = 1});
    return false;
  }
  if (request_.echo == 1) Echo(std::string(1, c));
  door_.input.InputText += c;
  // Without echo the cursor stands still and there is nothing to wrap.
  if (request_.echo == 1 && door_.cursor.CursorColumn > kLastTypingColumn) WrapLastWord();
  return request_.maxLength > 0 && request_.returnAtMax == 1 && Length() >= request_.maxLength;
}

// The list of wrapped lines is full and this character would start another.
bool LineEditor::WouldNeedTooManyLines(char c) const {
  if (request_.echo != 1 || wrapped_.size() < kMostWrappedLines) return false;
  const int column = std::clamp(door_.cursor.CursorColumn, 1, platform::kScreenColumns);
  const int columnAfter = std::min(column + 1, platform::kScreenColumns);
  if (columnAfter <= kLastTypingColumn) return false;
  return c == ' ' || door_.input.InputText.find(' ') != std::string::npos;
}

// The last word moves to a new line; the text up to its blank is kept.
void LineEditor::WrapLastWord() {
  const std::size_t blank = door_.input.InputText.rfind(' ');
  if (blank == std::string::npos) return;
  wrapped_.push_back(door_.input.InputText.substr(0, blank + 1));
  wrappedTotal_ += wrapped_.back().size();
  const std::string word = door_.input.InputText.substr(blank + 1);
  const int wordLength = static_cast<int>(word.size());
  door_.cursor.CursorColumn -= wordLength;
  Echo(std::string(word.size(), ' '), 1);
  Echo(word);
  door_.input.InputText = word;
}

void LineEditor::Echo(std::string text, int lineFeeds) {
  ShowText(door_, {.text = std::move(text), .foreground = request_.echoForeground,
                   .background = request_.echoBackground, .lineFeeds = lineFeeds});
}

bool LineEditor::TimedOut() const {
  return request_.timeoutSeconds != 0 &&
         SecondsBetween(startSeconds_, SecondsNow(door_)) > request_.timeoutSeconds;
}

// Sleeps until a key or caller byte comes, at most until the next whole
// second of the clock (every limit falls on one) and never past 100 ms.
void LineEditor::WaitForNextPass() {
  const double fraction = door_.clock.Now().fraction;
  const auto toNextSecond = std::chrono::milliseconds(
      std::max<long long>(1, std::llround(std::ceil((1.0 - fraction) * 1000.0))));
  WaitForKeys(door_, std::min(kPassLimit, toNextSecond));
}

// A press-ENTER prompt: on an ANSI terminal on the window's last row, the
// position kept and given back; otherwise on a line of its own.
struct LastRowPrompt {
  bool clearRowFirst;   // ANSI: the row is cleared before the prompt
  ScreenMessage ansi;   // shown centred from column 1, with markup
  ScreenMessage plain;  // shown where the cursor stands
  InputRequest input;
};

void PromptOnLastRow(Door& door, LastRowPrompt prompt) {
  const bool ansi = door.session.AnsiTerminal;
  const int row = door.cursor.CursorRow, column = door.cursor.CursorColumn;
  if (ansi) {
    if (prompt.clearRowFirst) CLREOL(door, kLastWindowRow, 1, 0);
    prompt.ansi.row = kLastWindowRow;
    prompt.ansi.column = 1;
    prompt.ansi.centred = 1;
    prompt.ansi.colourCodes = 1;
    ShowText(door, prompt.ansi);
  } else {
    if (door.cursor.CursorRow < kLastWindowRow) NewLines(door, 1);
    ShowText(door, prompt.plain);
  }
  door.input.SkipInputNewline = true;
  ReadInput(door, prompt.input);
  if (ansi) {
    CLREOL(door, kLastWindowRow, 1, 0);
    door.cursor.CursorRow = row;
    door.cursor.CursorColumn = column;
    PlaceLocalCursor(door);
  }
}

}  // namespace

void ReadInput(Door& door, const InputRequest& request) {
  door.console.screen().ShowCursor(true);
  door.input.InputText.clear();
  door.input.LastKeySeconds = SecondsNow(door);
  LineEditor editor(door, request);
  ShowText(door, {.text = request.prompt, .foreground = request.promptForeground,
                  .background = request.promptBackground, .row = request.row,
                  .column = request.column, .colourCodes = 1});
  editor.Begin();
  if (!editor.Run()) return;
  if (door.input.SkipInputNewline) {
    door.input.SkipInputNewline = false;
  } else {
    NewLines(door, 1);
  }
  if (editor.Wrapped()) door.input.InputText = editor.Joined() + door.input.InputText;
}

void PressEnter(Door& door) {
  if (door.cursor.CursorRow == kLastWindowRow) NewLines(door, 1);
  PromptOnLastRow(door, {
      .clearRowFirst = true,
      .ansi = {.text = " Press (%}ENTER}) to Continue ", .foreground = 12},
      .plain = {.text = std::string(27, ' ') + " Press (ENTER) to Continue "},
      // Any line ended by ENTER, nothing echoed.
      .input = {.maxLength = 80, .promptForeground = 11},
  });
}

void PressEnterOrExit(Door& door) {
  if (door.cursor.CursorRow == kLastWindowRow) {
    NewLines(door, 1);
  } else {
    CLREOL(door, kLastWindowRow, 1, 0);
  }
  PromptOnLastRow(door, {
      .clearRowFirst = false,
      .ansi = {.text = " Press (%}ENTER}) to Continue or (%}E}) to Exit ", .foreground = 12},
      .plain = {.text = std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                .lineFeeds = 1},
      // One key ends the input.
      .input = {.maxLength = 1, .echoForeground = 10, .returnAtMax = 1, .promptForeground = 11},
  });
}

void CheckTime(Door& door, std::int32_t& lastKeySeconds) {
  const std::int32_t now = SecondsNow(door);
  if (lastKeySeconds < 1) lastKeySeconds = now;
  const std::int32_t idle = SecondsBetween(lastKeySeconds, now);
  if (IdleLimitPassed(idle)) KeyboardTimeout(door);
  if (TimeUsedUp(door)) TimeExpired(door);
  PlaceLocalCursor(door);
  if (InRenewalWindow(idle) && !TrueLocalSession(door)) RenewPort(door);
}

bool SessionLimitPassed(Door& door) {
  UpdateTimes(door);
  return IdleLimitPassed(SecondsBetween(door.input.LastKeySeconds, SecondsNow(door))) ||
         TimeUsedUp(door);
}

void CarrierLostExit(Door& door) {
  if (door.session.ScreenDisplay) {
    ClearScreen(door, 0);
    WriteLocal(door, 10, 20, "Carrier lost ...", platform::Attribute(12, 0));
    door.console.screen().SetTextAttribute(platform::Attribute(11, 0));
    door.console.Write(" Loading " + door.session.BbsName);
  }
  DoorExit(door, "N");
}

void UpdateTimes(Door& door) {
  const dropfiles::SessionTimes times = dropfiles::UpdateTimes(door.session, door.clock.Now());
  door.input.NowMinute = times.NowMinute;
  door.input.MinutesInDoor = times.MinutesInDoor;
}

void Delay(Door& door, double seconds) { PauseSeconds(door, PcTimerSeconds(seconds)); }

// Eighteen ticks of the PC timer to each second asked for.
double PcTimerSeconds(double seconds) { return seconds * 18.0 / 18.2; }

std::int32_t SecondsNow(const Door& door) { return platform::SecondsSinceMidnight(door.clock.Now()); }

}  // namespace doorkit
