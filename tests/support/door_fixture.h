// A door for tests of output: a remote ANSI caller with colours and the
// local display on (see DoorTestBase for the rest).
#pragma once

#include "support/door_test_base.h"

namespace testsupport {

class DoorFixture : public DoorTestBase {
 protected:
  DoorFixture();

  // The session's terminal flags.
  void SetFlags(bool ansi, bool local, bool colour, bool display);
};

}  // namespace testsupport
