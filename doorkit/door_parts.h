// The parts of a running door session: the services it works with (held by
// reference, so that tests hand in a headless console, a scripted
// keyboard, a line in memory, a ManualClock and a wait that moves it), the
// session record and the door's records, each with one owner; and the
// roles the kit's operations take, made once over those parts: the
// session's clock, the output to the caller, the screen and the key input.
// The watch of a key wait, the status bar and what serves the door while
// it waits to send come from whoever wires the door (doorkit/door.h).
#pragma once

#include "doorkit/caller_line.h"
#include "doorkit/door_records.h"
#include "doorkit/key_input.h"
#include "doorkit/screen.h"
#include "doorkit/sending.h"
#include "doorkit/session_clock.h"
#include "dropfiles/door_session.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/local_console.h"

namespace doorkit {

// What the door works with.
struct DoorServices {
  platform::LocalConsole& console;
  CallerLine& line;
  const platform::Clock& clock;
  platform::EventWait& wait;
};

class DoorParts {
 public:
  DoorParts(const DoorServices& services, KeyWaitWatch& watch, StatusBar& statusBar,
            SendingWatch& sending);
  DoorParts(const DoorParts&) = delete;
  DoorParts& operator=(const DoorParts&) = delete;

  // The services.
  platform::LocalConsole& console;
  CallerLine& line;
  const platform::Clock& clock;
  platform::EventWait& wait;

  // The records.
  dropfiles::DoorSession session;
  DoorTexts texts;
  StartUpValues startUp;
  TrackedCursor cursor;
  InputState input;
  SysopConsole sysop;
  PendingError error;

  // The roles, over the parts above.
  const SessionClock times;
  const CallerOutput output;
  const Screen screen;
  const KeyInput keys;
};

}  // namespace doorkit
