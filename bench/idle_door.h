// A door waiting for a caller who types nothing, as the idle benchmarks run
// it: COM1 on the pseudo-terminal named by GATEWERKS_COM1, the real clock
// and the real event wait, no local keyboard.
#pragma once

#include <cstdint>

#include "doorkit/caller_line.h"
#include "doorkit/door.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"

namespace bench {

class IdleDoor {
 public:
  IdleDoor() {
    line_.OpenPort(1, 4, 3, false);
    dropfiles::DoorSession& s = door.session;
    s.ComPort = 1;
    s.ConnectSpeed = "38400";
    s.LocalMode = false;
    s.ScreenDisplay = true;
    s.AnsiTerminal = true;
    s.TimeLeftAtEntry = 60;
    s.TimeLeftMinutes = 60;
    s.DoorStartMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(clock_.Now()));
    s.LogonMinute = s.DoorStartMinute;
    door.startUp.SessionStarted = true;
  }
  ~IdleDoor() { line_.ClosePort(); }

 private:
  platform::NoKeyboard keyboard_;
  platform::LocalConsole console_{keyboard_};
  platform::SystemClock clock_;
  platform::PollWait wait_;
  platform::SerialLine port_;
  doorkit::SerialCallerLine line_{port_};

 public:
  doorkit::Door door{doorkit::DoorServices{console_, line_, clock_, wait_}};
};

}  // namespace bench
