// What the door fixtures share: a door over a headless local console whose
// keys a test schedules, the caller's line in memory (the test types the
// caller's bytes and reads what the door sent), a hand-driven clock and a
// wait that moves it instead of sleeping.
//
// 14 March 2024, 12:00:00; a remote caller with colours allowed, an hour
// left, the door started at 12:00 and the caller logged on at 11:50; the
// session's writing area is rows 1 to 23. Each fixture adds its own flags.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "support/memory_line.h"
#include "support/step_wait.h"

namespace testsupport {

class DoorTestBase : public ::testing::Test {
 protected:
  DoorTestBase();
  ~DoorTestBase() override;

  void SetTime(int hour, int minute, int second);
  // A session with no line at all ("LOCAL" connection, local mode).
  void MakeLocalSession();

  // Everything the door has sent to the caller so far.
  std::string CallerBytes() { return line.Received(); }
  // Forgets what the caller has received so far.
  void ClearCallerBytes() { line.ClearReceived(); }
  // Bytes typed by the caller; they are waiting on the line when this returns.
  void SendCallerBytes(std::string_view bytes) { line.Type(bytes); }
  int CallerBells() { return line.Bells(); }

  // Keys on the local keyboard, there at once.
  void PressKey(platform::PcKey key) { keys.Press(key); }
  void PressKeys(std::string_view text) { keys.PressText(text); }

  // Local screen shorthands.
  platform::Cell At(int row, int column) { return console.screen().At(row, column); }
  // The characters of a row from column `first` to `last`.
  std::string RowText(int row, int first = 1, int last = platform::kScreenColumns);

  ScriptedKeyboard keys;
  platform::LocalConsole console{keys};
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0, 0.0}};
  StepWait wait{clock, keys};
  MemoryLine line;
  doorkit::Door door{doorkit::DoorServices{console, line, clock, wait}};
};

}  // namespace testsupport
