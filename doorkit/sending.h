// Text to the caller leaves at the door's waits. What the door shows
// between two waits is queued on the caller's line and goes out in as few
// writes as the line takes; before it sleeps, the door waits for the line
// to take it, as a DOS door's sends did. While it waits for the line, the
// door sleeps in the same wait as its key waits and, while the session
// runs, serves what they serve: the sysop's keys, the status line, the end
// of the caller's input. A line that stops taking text (a dead link, a caller's full
// window) holds the door only while the session's limits allow: once the
// idle limit or the caller's time has passed, or the session is ending,
// and the line has taken nothing for a moment, the door stops sending and
// the line counts as lost, as on a loss of carrier.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "doorkit/caller_line.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace doorkit {

// What a pass of one of the door's waits looks at after its sleep: the
// caller's line when the wait found something on it (bytes, room, its end,
// a hang-up), the local keyboard when it has bytes or a key falls due.
// Before the first sleep, and after a pass that found keys, both. A line
// or keyboard without a descriptor to wait on is looked at every pass.
struct Looks {
  bool line = true;
  bool keyboard = true;
  bool lineEnded = false;  // the line hung up or its far side ended its input
};

// What the door does while it waits for the caller's line to take its
// text. The door (doorkit/door.h) gives it.
class SendingWatch {
 public:
  virtual ~SendingWatch() = default;
  // True while the session runs: the waits for the line serve the sysop.
  virtual bool SessionRuns() const = 0;
  // False while a command of the sysop's, served inside a wait for the
  // line, runs: what it shows queues behind the waiting text, and that
  // wait goes on once the command is done.
  virtual bool MayWaitForLine() const = 0;
  // Sleeps until the line has room at `roomHandle` (-1: a terminal's
  // driver holds the bytes, and drains by itself), hangs up or ends its
  // input, or `most` passes; while the session runs, also until a local
  // key comes or the session's next deadline, and not at all once its end
  // has come.
  virtual Looks SleepForRoom(int roomHandle, std::chrono::milliseconds most) = 0;
  // After the line took what it could: while the session runs, the
  // sysop's keys and the status line are served. False when the door is to
  // stop waiting: the session ends (its end is kept for the next key wait).
  virtual bool ServeWhileSending(const Looks& looks) = 0;
};

// What the output to the caller reaches: the line's output and its
// carrier, the clock with the session's limits, past which a line that
// takes nothing is given up, and what serves the door while it waits for
// the line.
struct CallerOutput {
  LineOutput& line;
  LineCarrier& carrier;  // asked again when a wait finds the line ended
  const platform::Clock& clock;
  const bool& localMode;  // a local session sends nothing
  // True once a line that takes nothing may be given up: the idle limit or
  // the caller's time has passed, or the session is ending.
  std::function<bool()> limitsPassed;
  SendingWatch& watch;
};

// The longest one look of a timed wait that watches the line or the
// keyboard sleeps, and of a wait for the line before the session runs and
// once it is ending (when no key or deadline of the session is served).
inline constexpr std::chrono::milliseconds kPassLimit{100};

// Queues text for the caller (nothing in a local session); when more than
// a transmit buffer's worth is queued, sends until it fits again.
void SendToCaller(const CallerOutput& output, std::string_view text);

// Sends everything queued and waits for the line to drain. False when the
// door gave up on a line that took nothing past the session's limits; the
// line then counts as lost and its carrier-loss event is raised. True also
// when the session's end came meanwhile: the next key wait gives it.
[[nodiscard]] bool DrainCallersLine(const CallerOutput& output);

// As DrainCallersLine, but what a terminal's driver still holds is left to
// drain by itself: before a key wait, which the line's bytes wake anyway.
[[nodiscard]] bool SendQueued(const CallerOutput& output);

// Releases the caller's port once what is queued has gone out; a line
// that takes nothing for a moment is given up then, whatever the limits.
void CloseCallersPort(const CallerOutput& output, LinePort& port);

}  // namespace doorkit
