// A door for tests: a headless local console over scripted keys, the caller's
// line in the direct form on a pseudo-terminal (the test holds the far end),
// a hand-driven clock and a wait that moves it instead of sleeping.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "doorkit/door.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"
#include "support/pty_pair.h"

namespace testsupport {

// Moves the clock by the whole time-out instead of sleeping; returns at once
// (clock unmoved) when a scripted key or caller bytes are waiting.
class FakeWait final : public platform::EventWait {
 public:
  FakeWait(platform::ManualClock& clock, platform::ScriptedKeyboard& keys)
      : clock_(clock), keys_(keys) {}
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override;
  int calls() const { return calls_; }
  std::chrono::milliseconds waited() const { return waited_; }

 private:
  platform::ManualClock& clock_;
  platform::ScriptedKeyboard& keys_;
  int calls_ = 0;
  std::chrono::milliseconds waited_{0};
};

class DoorFixture : public ::testing::Test {
 protected:
  DoorFixture();
  ~DoorFixture() override;

  // The session's terminal flags; the default is a remote ANSI caller with
  // colours and the local display on, an hour left, and the writing area
  // rows 1 to 23.
  void SetFlags(bool ansi, bool local, bool colour, bool display);
  // Everything the door has sent to the caller so far (waits until the line
  // has been quiet for a moment, so that bytes still in the pseudo-terminal
  // arrive first).
  std::string CallerBytes();
  // Forgets what the caller has received so far.
  void ClearCallerBytes();
  // Bytes typed by the caller; they are waiting on the line when this returns.
  void SendCallerBytes(std::string_view bytes);
  // A key on the local keyboard.
  void PressKey(platform::PcKey key) { keys.Press(key); }
  void PressKeys(std::string_view text);

  // Local screen shorthands.
  platform::Cell At(int row, int column) { return console.screen().At(row, column); }
  // The characters of a row from column `first` to `last`.
  std::string RowText(int row, int first = 1, int last = platform::kScreenColumns);

  PtyPair pty;
  platform::ScriptedKeyboard keys;
  platform::LocalConsole console{keys};
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0, 0.0}};
  FakeWait wait{clock, keys};
  platform::SerialLine line;
  std::unique_ptr<doorkit::Door> doorPtr;
  doorkit::Door& door;

 private:
  void DrainCaller();
  std::mutex mutex_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace testsupport
