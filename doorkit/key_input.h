// The key-input role: what the door's waits and keyed input reach. Keys
// come from the caller's line and the local keyboard; the door sleeps in
// the event wait, by the clock, with what it has shown drained to the
// caller first. What acts on a key wait from outside it (the session's
// limits, the sysop's status line and keys) comes in through a watch that
// the door wires in, so that input knows nothing of them.
#pragma once

#include <cstdint>
#include <optional>

#include "doorkit/caller_line.h"
#include "doorkit/door_records.h"
#include "doorkit/sending.h"
#include "doorkit/session_end.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keys.h"
#include "platform/local_console.h"

namespace doorkit {

// What a local key did besides being typed.
struct KeyEffect {
  bool endsChatLine = false;              // the sysop's ESC while chat runs
  std::optional<SessionEnd> sessionEnd;   // the key (or a chat or shell it opened) ends the session
};

// The status line is renewed at each 30-second mark of the clock.
inline constexpr int kHalfMinuteSeconds = 30;

// What acts on a key wait from outside it.
class KeyWaitWatch {
 public:
  virtual ~KeyWaitWatch() = default;
  // Before every look for keys: the idle limit since `lastKeySeconds`
  // (below 1 it becomes now), the caller's time, the port's renewal in
  // the idle windows. An ending stops the wait, and so does an ending that
  // came while the door waited to send.
  virtual std::optional<SessionEnd> CheckTime(std::int32_t& lastKeySeconds) = 0;
  // The whole seconds of the clock from the current one to the next at
  // which CheckTime, with no key meanwhile, has something new to do (the
  // idle limit, a second of a renewal window); at least 1.
  virtual int SecondsToNextCheck(std::int32_t lastKeySeconds) const = 0;
  // At each 30-second mark of the clock while keys are awaited.
  virtual void HalfMinute() = 0;
  // A key of the local keyboard: its sysop effect, if any.
  virtual KeyEffect SysopKey(platform::PcKey key) = 0;
};

struct KeyInput {
  LineInput& line;
  LineCarrier& carrier;             // watched at every pass
  platform::LocalConsole& console;  // its keyboard, and the screen set aside while the sysop is served
  const platform::Clock& clock;
  platform::EventWait& wait;
  const CallerOutput& output;       // drained before the door sleeps
  InputState& state;
  const bool& localMode;            // no caller: only the local keyboard counts
  const bool& standardIoLine;       // a "*" from such a line is noise of its driver
  KeyWaitWatch& watch;

  platform::Keyboard& keyboard() const { return console.keyboard(); }
};

}  // namespace doorkit
