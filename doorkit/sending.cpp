#include "doorkit/sending.h"

#include <chrono>
#include <cstddef>

#include "doorkit/input.h"
#include "doorkit/kit_text.h"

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
void WaitForRoom(Door& door, int waitHandle) {
  door.wait.WaitToSend(waitHandle, waitHandle >= 0 ? kPassLimit : kDrainStep);
}

// A line that has taken nothing since `lastMoved` for a while, now that a
// limit of the session has passed.
bool Stalled(Door& door, double lastMoved) {
  return SecondsSince(door, lastMoved) >= kStalledSeconds && SessionLimitPassed(door);
}

// Writes and waits until no more than `most` bytes are unsent; false when
// the line stalled past the limits and was given up. The line moves while
// what is unsent shrinks from one look to the next.
bool SendDownTo(Door& door, std::size_t most) {
  platform::Unsent unsent = door.line.WriteQueued();
  double lastMoved = ExactSecondsNow(door);
  while (unsent.bytes > most) {
    WaitForRoom(door, unsent.waitHandle);
    const std::size_t before = unsent.bytes;
    unsent = door.line.WriteQueued();
    if (unsent.bytes < before) {
      lastMoved = ExactSecondsNow(door);
    } else if (Stalled(door, lastMoved)) {
      door.line.GiveUpSending();
      return false;
    }
  }
  return true;
}

}  // namespace

void SendToCaller(Door& door, std::string_view text) {
  if (door.session.LocalMode) return;
  door.line.SendText(text);
  if (door.line.QueuedBytes() > kTransmitBuffer) SendDownTo(door, kTransmitBuffer);
}

bool DrainCallersLine(Door& door) { return SendDownTo(door, 0); }

void CloseCallersPort(Door& door) {
  DrainCallersLine(door);
  door.line.ClosePort();
}

}  // namespace doorkit
