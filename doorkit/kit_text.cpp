/*
 * Local console writes and the door's timed waits, all read on the door's clock. The timed waits
 * share WaitSeconds, which drains the caller's line, notes the start as fractional seconds since
 * midnight, then loops: it asks `done`, works out the time left, and sleeps through SleepOn for no
 * longer than that. Waits on the keyboard or the line are cut into passes of at most kPassLimit.
 * WaitForKeys is a single pass: when DrainCallersLine reports failure it calls CarrierLostExit
 * before sleeping.
 */
#include "doorkit/kit_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/sending.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

constexpr double kDaySeconds = 86400.0;

// The whole milliseconds that cover `seconds`, at least one.
std::chrono::milliseconds CoveringMilliseconds(double seconds) {
  // The max keeps a sleep from being zero, so a tiny remainder still sleeps instead of spinning.
  // For example 0.0004 s gives ceil(0.4) = 1 ms, and 2.5 s gives 2500 ms.
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(std::ceil(seconds * 1000.0))));
}

// What a timed wait sleeps on between its looks.
enum class Watch { kNothing, kLocalKeyboard, kCallersLine };

void SleepOn(Door& door, Watch watch, std::chrono::milliseconds timeout) {
  switch (watch) {
    case Watch::kNothing:
      // No handles are watched, and this sleep is not capped by kPassLimit, so a pause can sleep
      // its whole remainder at once.
      door.wait.Wait({}, timeout);
      return;
    case Watch::kLocalKeyboard:
      // The caller's line is not watched: its bytes are not this wait's to read.
      platform::WaitForInput(door.wait, {}, door.console.keyboard(), std::min(timeout, kPassLimit));
      return;
    case Watch::kCallersLine: {
      const int line[] = {door.line.WaitHandle()};
      door.wait.Wait(line, std::min(timeout, kPassLimit));
      return;
    }
  }
}

// The shared loop of the timed waits: until `done` holds or `seconds` of
// the clock have passed, the line drained first.
bool WaitSeconds(Door& door, double seconds, Watch watch, const std::function<bool()>& done) {
  // Returns false without draining the line or asking `done`.
  if (seconds <= 0) return false;
  DrainCallersLine(door);
  const double start = ExactSecondsNow(door);
  for (;;) {
    if (done()) return true;
    // SecondsSince is used here so that a wait running across midnight still counts up.
    const double remaining = seconds - SecondsSince(door, start);
    if (remaining <= 0) return false;
    SleepOn(door, watch, CoveringMilliseconds(remaining));
  }
}

}  // namespace

void WriteLocal(Door& door, int row, int column, std::string_view text, std::uint8_t attribute) {
  platform::ScreenModel& screen = door.console.screen();
  screen.MoveCursor(row, column);
  screen.SetTextAttribute(attribute);
  door.console.Write(text);
}

void ClearLocalWindow(Door& door) {
  door.console.screen().SetTextAttribute(platform::Attribute(7, 0));
  door.console.screen().ClearWindow();
  door.console.Refresh();
}

void PlaceLocalCursor(Door& door) {
  door.console.screen().MoveCursor(door.cursor.CursorRow, door.cursor.CursorColumn);
  door.console.Refresh();
}

double ExactSecondsNow(const Door& door) {
  return platform::ExactSecondsSinceMidnight(door.clock.Now());
}

double SecondsSince(const Door& door, double start) {
  double elapsed = ExactSecondsNow(door) - start;
  // The clock wrapped past midnight. For example a start of 86399.5 and a now of 0.3 give
  // -86399.2, plus 86400 = 0.8 s.
  if (elapsed < 0) elapsed += kDaySeconds;
  return elapsed;
}

void PauseSeconds(Door& door, double seconds) {
  // `done` never holds, so the wait runs until its full time has passed.
  WaitSeconds(door, seconds, Watch::kNothing, [] { return false; });
}

bool WaitForLocalKey(Door& door, double seconds) {
  return WaitSeconds(door, seconds, Watch::kLocalKeyboard,
                     [&door] { return door.console.keyboard().ReadKey().has_value(); });
}

bool WaitForCaller(Door& door, double seconds, const std::function<bool()>& done) {
  return WaitSeconds(door, seconds, Watch::kCallersLine, done);
}

void WaitForKeys(Door& door, std::chrono::milliseconds limit) {
  if (!DrainCallersLine(door)) CarrierLostExit(door);
  // In local mode -1 takes the place of the line's handle, since the line is not watched then.
  const int line[] = {door.session.LocalMode ? -1 : door.line.WaitHandle()};
  platform::WaitForInput(door.wait, line, door.console.keyboard(), limit);
}

}  // namespace doorkit
