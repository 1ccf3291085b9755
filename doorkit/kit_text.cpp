#include "doorkit/kit_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "doorkit/display.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

constexpr double kDaySeconds = 86400.0;

// Seconds of the clock since `start` (seconds since midnight), across midnight.
double ElapsedSince(const Door& door, double start) {
  double elapsed = platform::ExactSecondsSinceMidnight(door.clock.Now()) - start;
  if (elapsed < 0) elapsed += kDaySeconds;
  return elapsed;
}

// The whole milliseconds that cover `seconds`, at least one.
std::chrono::milliseconds CoveringMilliseconds(double seconds) {
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(std::ceil(seconds * 1000.0))));
}

// The shared loop of the timed waits.
bool WaitSeconds(Door& door, double seconds, bool keyEnds) {
  if (seconds <= 0) return false;
  const double start = platform::ExactSecondsSinceMidnight(door.clock.Now());
  for (;;) {
    if (keyEnds && door.console.keyboard().ReadKey()) return true;
    const double remaining = seconds - ElapsedSince(door, start);
    if (remaining <= 0) return false;
    const auto timeout = CoveringMilliseconds(remaining);
    if (keyEnds) {
      // The caller's line is not watched: its bytes are not this wait's to read.
      platform::WaitForInput(door.wait, {}, door.console.keyboard(), std::min(timeout, kPassLimit));
    } else {
      door.wait.Wait({}, timeout);
    }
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

void PauseSeconds(Door& door, double seconds) { WaitSeconds(door, seconds, false); }

bool WaitForLocalKey(Door& door, double seconds) { return WaitSeconds(door, seconds, true); }

void WaitForKeys(Door& door, std::chrono::milliseconds limit) {
  const int line[] = {door.session.LocalMode ? -1 : door.line.WaitHandle()};
  platform::WaitForInput(door.wait, line, door.console.keyboard(), limit);
}

}  // namespace doorkit
