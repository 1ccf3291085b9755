#include "doorkit/sending.h"

#include <chrono>
#include <cstddef>

namespace doorkit {

namespace {

// What may wait unsent while the door goes on: more than a full screen, so
// that a redraw leaves in one write.
constexpr std::size_t kTransmitBuffer = 8192;
// One look at a terminal's driver, which drains by itself.
constexpr std::chrono::milliseconds kDrainStep{10};
// How long a line may take nothing, past the session's limits, before the
// door gives up on it.
constexpr double kStalledSeconds = 2;

// Sleeps until the line has room (when text waits in the kit) or for a
// short step while a terminal's driver drains.
void WaitForRoom(const CallerOutput& output, int waitHandle) {
  output.wait.WaitToSend(waitHandle, waitHandle >= 0 ? kPassLimit : kDrainStep);
}

double ExactSecondsNow(const CallerOutput& output) {
  return platform::ExactSecondsSinceMidnight(output.clock.Now());
}

// When a line that takes nothing is given up: while the session goes on,
// only once one of its limits has passed; when the port closes, at once,
// since the session is over and nothing is left to wait for.
enum class GiveUp { kPastTheLimits, kWhenStalled };

// A line that has taken nothing since `lastMoved` for a while, and may be
// given up now.
bool Stalled(const CallerOutput& output, double lastMoved, GiveUp giveUp) {
  return platform::ExactSecondsBetween(lastMoved, ExactSecondsNow(output)) >= kStalledSeconds &&
         (giveUp == GiveUp::kWhenStalled || output.limitsPassed());
}

// Writes and waits until no more than `most` bytes are unsent; false when
// the line stalled and was given up. The line moves while what is unsent
// shrinks from one look to the next.
bool SendDownTo(const CallerOutput& output, std::size_t most, GiveUp giveUp) {
  platform::Unsent unsent = output.line.WriteQueued();
  double lastMoved = ExactSecondsNow(output);
  while (unsent.bytes > most) {
    WaitForRoom(output, unsent.waitHandle);
    const std::size_t before = unsent.bytes;
    unsent = output.line.WriteQueued();
    if (unsent.bytes < before) {
      lastMoved = ExactSecondsNow(output);
    } else if (Stalled(output, lastMoved, giveUp)) {
      output.line.GiveUpSending();
      return false;
    }
  }
  return true;
}

}  // namespace

void SendToCaller(const CallerOutput& output, std::string_view text) {
  if (output.localMode) return;
  output.line.SendText(text);
  if (output.line.QueuedBytes() > kTransmitBuffer) SendDownTo(output, kTransmitBuffer, GiveUp::kPastTheLimits);
}

bool DrainCallersLine(const CallerOutput& output) {
  return SendDownTo(output, 0, GiveUp::kPastTheLimits);
}

void CloseCallersPort(const CallerOutput& output) {
  // A line that takes nothing at the end is not waited for: what it did not
  // take is lost with the line either way.
  static_cast<void>(SendDownTo(output, 0, GiveUp::kWhenStalled));
  output.line.ClosePort();
}

}  // namespace doorkit
