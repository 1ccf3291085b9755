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

// A line that has taken nothing since `lastMoved` for a while, now that a
// limit of the session has passed.
bool Stalled(const CallerOutput& output, double lastMoved) {
  return platform::ExactSecondsBetween(lastMoved, ExactSecondsNow(output)) >= kStalledSeconds &&
         output.limitsPassed();
}

// Writes and waits until no more than `most` bytes are unsent; false when
// the line stalled past the limits and was given up. The line moves while
// what is unsent shrinks from one look to the next.
bool SendDownTo(const CallerOutput& output, std::size_t most) {
  platform::Unsent unsent = output.line.WriteQueued();
  double lastMoved = ExactSecondsNow(output);
  while (unsent.bytes > most) {
    WaitForRoom(output, unsent.waitHandle);
    const std::size_t before = unsent.bytes;
    unsent = output.line.WriteQueued();
    if (unsent.bytes < before) {
      lastMoved = ExactSecondsNow(output);
    } else if (Stalled(output, lastMoved)) {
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
  if (output.line.QueuedBytes() > kTransmitBuffer) SendDownTo(output, kTransmitBuffer);
}

bool DrainCallersLine(const CallerOutput& output) { return SendDownTo(output, 0); }

void CloseCallersPort(const CallerOutput& output) {
  // What could not be sent by now is lost with the line either way.
  static_cast<void>(DrainCallersLine(output));
  output.line.ClosePort();
}

}  // namespace doorkit
