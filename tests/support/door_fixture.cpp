/*
 * The constructor only sets the four session flags through SetFlags, which a test may call again
 * to change them.
 */
#include "support/door_fixture.h"

namespace testsupport {

DoorFixture::DoorFixture() { SetFlags(true, false, true, true); }

void DoorFixture::SetFlags(bool ansi, bool local, bool colour, bool display) {
  door.session.AnsiTerminal = ansi;
  door.session.LocalMode = local;
  door.session.ColourAllowed = colour;
  door.session.ScreenDisplay = display;
}

}  // namespace testsupport
