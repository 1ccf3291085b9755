#include "doorkit/sending.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

namespace doorkit {

namespace {

using std::chrono::milliseconds;

// What may wait unsent while the door goes on: more than a full screen, so
// that a redraw leaves in one write.
constexpr std::size_t kTransmitBuffer = 8192;
// One look at a terminal's driver, which drains by itself; while the
// session runs the looks grow further apart the longer it takes nothing,
// up to kLongestDriverLook.
constexpr milliseconds kDrainStep{10};
constexpr milliseconds kLongestDriverLook{1000};
// A line that can say when it has room is looked at again when it says so,
// or at the watch's deadlines: this only bounds the sleep.
constexpr milliseconds kNoLimit{60000};
// How long a line may take nothing, past the session's limits, before the
// door gives up on it.
constexpr double kStalledSeconds = 2;

double ExactSecondsNow(const CallerOutput& output) {
  return platform::ExactSecondsSinceMidnight(output.clock.Now());
}

milliseconds Milliseconds(double seconds) {
  return milliseconds(std::max<long long>(1, std::llround(std::ceil(seconds * 1000.0))));
}

// When a line that takes nothing is given up: while the session goes on,
// only once one of its limits has passed; when the port closes, at once,
// since the session is over and nothing is left to wait for.
enum class GiveUp { kPastTheLimits, kWhenStalled };

// What a wait for the line waits for: everything to leave, or only what
// the kit holds (a terminal's driver drains the rest by itself).
enum class Until { kAllSent, kKitEmpty };

// A wait until the line has taken enough of what is queued.
class Sending {
 public:
  Sending(const CallerOutput& output, GiveUp giveUp)
      : output_(output), giveUp_(giveUp), unsent_(output.line.WriteQueued()),
        lastMoved_(ExactSecondsNow(output)) {}

  bool Done(std::size_t most, Until until) const {
    return until == Until::kKitEmpty ? output_.line.QueuedBytes() <= most : unsent_.bytes <= most;
  }

  // Sleeps once, then writes what the line takes; false when the line
  // stalled and was given up.
  bool Look() {
    const Looks looks = output_.watch.SleepForRoom(unsent_.waitHandle, LookAgainIn());
    // A line that hung up or ended its input is lost: what is queued goes.
    if (looks.lineEnded) static_cast<void>(output_.carrier.CarrierLost());
    const std::size_t before = unsent_.bytes;
    unsent_ = output_.line.WriteQueued();
    if (unsent_.bytes < before) {
      lastMoved_ = ExactSecondsNow(output_);
    } else if (Stalled() && MayGiveUp()) {
      output_.line.GiveUpSending();
      return false;
    }
    served_ = output_.watch.ServeWhileSending(looks);
    return true;
  }

  // False once the session's end came while the door waited.
  bool Served() const { return served_; }

 private:
  double StalledFor() const { return platform::ExactSecondsBetween(lastMoved_, ExactSecondsNow(output_)); }
  bool Stalled() const { return StalledFor() >= kStalledSeconds; }
  bool MayGiveUp() const { return giveUp_ == GiveUp::kWhenStalled || output_.limitsPassed(); }

  // The longest the next sleep may last: until the line may be given up,
  // when it may; a terminal's driver is looked at again soon.
  milliseconds LookAgainIn() const {
    milliseconds most = unsent_.waitHandle >= 0 ? kNoLimit : DriverLook();
    if (MayGiveUp()) most = std::min(most, Milliseconds(kStalledSeconds - StalledFor()));
    return most;
  }

  // A driver that has taken nothing for a while is asked less often while
  // the session runs; otherwise every step.
  milliseconds DriverLook() const {
    if (!output_.watch.SessionRuns()) return kDrainStep;
    return std::clamp(Milliseconds(StalledFor() / 4), kDrainStep, kLongestDriverLook);
  }

  const CallerOutput& output_;
  GiveUp giveUp_;
  platform::Unsent unsent_;
  double lastMoved_;
  bool served_ = true;
};

// Writes and waits until no more than `most` bytes are unsent; false when
// the line stalled and was given up. The line moves while what is unsent
// shrinks from one look to the next. The session's end coming meanwhile
// ends the wait too; inside a sysop's command served by a wait for the
// line there is none.
bool SendDownTo(const CallerOutput& output, std::size_t most, GiveUp giveUp, Until until) {
  if (!output.watch.MayWaitForLine()) return true;
  Sending sending(output, giveUp);
  while (!sending.Done(most, until) && sending.Served()) {
    if (!sending.Look()) return false;
  }
  return true;
}

}  // namespace

void SendToCaller(const CallerOutput& output, std::string_view text) {
  if (output.localMode) return;
  output.line.SendText(text);
  if (output.line.QueuedBytes() > kTransmitBuffer) {
    static_cast<void>(SendDownTo(output, kTransmitBuffer, GiveUp::kPastTheLimits, Until::kAllSent));
  }
}

bool DrainCallersLine(const CallerOutput& output) {
  return SendDownTo(output, 0, GiveUp::kPastTheLimits, Until::kAllSent);
}

bool SendQueued(const CallerOutput& output) {
  return SendDownTo(output, 0, GiveUp::kPastTheLimits, Until::kKitEmpty);
}

void CloseCallersPort(const CallerOutput& output, LinePort& port) {
  // A line that takes nothing at the end is not waited for: what it did not
  // take is lost with the line either way.
  static_cast<void>(SendDownTo(output, 0, GiveUp::kWhenStalled, Until::kAllSent));
  port.ClosePort();
}

}  // namespace doorkit
