// A door for tests of keyed input, where keys must come at given moments of
// a hand-driven clock: the sysop's keys are scheduled on the time the door
// has waited (ScriptedKeyboard::PressAfter), and the wait moves the clock up to
// the next due key instead of sleeping. A remote ANSI caller with colours
// and the local display on, node 1, from a DOOR.SYS session (see
// DoorTestBase for the rest). The DOOR.SYS lies in a directory of the test's
// own, so that a door exit writes it back there.
#pragma once

#include "support/door_test_base.h"
#include "support/temp_dir.h"

namespace testsupport {

class InputFixture : public DoorTestBase {
 protected:
  InputFixture();

  // The caller's terminal flags.
  void SetFlags(bool ansi, bool local, bool display);

  TempDir dropFileDir;
};

}  // namespace testsupport
