// A door for tests of keyed input, where keys must come at given moments of
// a hand-driven clock: the sysop's keys are scheduled on the time the door
// has waited, and the wait moves the clock up to the next due key instead
// of sleeping. The caller's line is a pseudo-terminal whose far end the test
// holds; the local console is headless.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "doorkit/door.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"
#include "support/pty_pair.h"

namespace testsupport {

// Local keys due at moments of waited time (seconds since the test began).
class TimedKeyboard final : public platform::Keyboard {
 public:
  // The key comes together with the key before it.
  void Press(platform::PcKey key) { PressAfter(0, key); }
  // The key comes `seconds` of waiting after the key before it.
  void PressAfter(double seconds, platform::PcKey key);
  void PressText(std::string_view text);
  std::optional<platform::PcKey> ReadKey() override;

  bool KeyDue() const { return !keys_.empty() && keys_.front().due <= waited_; }
  // Milliseconds of waiting until the next key is due; negative when none waits.
  long long UntilNextKey() const { return keys_.empty() ? -1 : keys_.front().due - waited_; }
  bool Empty() const { return keys_.empty(); }
  void Waited(long long milliseconds) { waited_ += milliseconds; }

 private:
  // Times in whole milliseconds, so that sums of waits stay exact.
  struct TimedKey {
    long long due;
    platform::PcKey key;
  };
  std::deque<TimedKey> keys_;
  long long lastDue_ = 0;
  long long waited_ = 0;
};

// Moves the clock instead of sleeping: up to the time-out, or to the next
// due key when that comes first; returns at once when a key is due or the
// caller's bytes wait. The clock is set from the time it was last given
// plus the whole milliseconds waited since, so that many small waits add
// up exactly (a test that sets the clock starts a new count).
class StepWait final : public platform::EventWait {
 public:
  StepWait(platform::ManualClock& clock, TimedKeyboard& keys) : clock_(clock), keys_(keys) {}
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override;
  int calls() const { return calls_; }

 private:
  platform::ManualClock& clock_;
  TimedKeyboard& keys_;
  int calls_ = 0;
  platform::LocalTime base_;
  platform::LocalTime lastSet_;
  long long waitedSinceBase_ = 0;
  bool started_ = false;
};

class InputFixture : public ::testing::Test {
 protected:
  // 14 March 2024, 12:00:00; a remote ANSI caller with colours, the local
  // display on, an hour left, the door started at 12:00 and the caller
  // logged on at 11:50; the session window is rows 1 to 23.
  InputFixture();
  ~InputFixture() override;

  void SetTime(int hour, int minute, int second);
  // The caller's terminal flags.
  void SetFlags(bool ansi, bool local, bool display);
  // A session with no line at all ("LOCAL" connection, local mode).
  void MakeLocalSession();

  // Everything sent to the caller so far, once the line has gone quiet.
  std::string CallerBytes();
  void ClearCallerBytes();
  // Bytes typed by the caller; readable on the door's side when this returns.
  void SendCallerBytes(std::string_view bytes);
  int CallerBells();

  std::string RowText(int row, int first = 1, int last = platform::kScreenColumns);
  platform::Cell At(int row, int column) { return console.screen().At(row, column); }

  // Runs `body`, which must end the program; gives the exit code, or -1
  // when the body returned.
  template <typename Body>
  int ExitCodeOf(Body body) {
    try {
      body();
    } catch (const platform::ProgramEnd& end) {
      return end.exitCode;
    }
    return -1;
  }

  PtyPair pty;
  TimedKeyboard keys;
  platform::LocalConsole console{keys};
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0, 0.0}};
  StepWait wait{clock, keys};
  platform::SerialLine line;
  doorkit::Door door{doorkit::DoorServices{console, line, clock, wait}};

 private:
  void Drain();
  std::mutex mutex_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace testsupport
