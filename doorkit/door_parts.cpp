/*
 * Builds a door's roles over its services and records; members initialise in declaration order, so
 * the roles, declared last, follow the parts they use.
 */
#include "doorkit/door_parts.h"

namespace doorkit {

// The output's ending test reads startUp and times through this at each call, not at construction.
DoorParts::DoorParts(const DoorServices& services, KeyWaitWatch& watch, StatusBar& statusBar,
                     SendingWatch& sending)
    : console(services.console),
      line(services.line),
      clock(services.clock),
      wait(services.wait),
      times{clock, session, input},
      output{line, line, clock, session.LocalMode,
             [this] { return startUp.SessionEnding || SessionLimitPassed(times); }, sending},
      screen{console, output, cursor, texts, session, statusBar},
      keys{line, line, console, clock, wait, output, input, session.LocalMode,
           startUp.StandardIoLine, watch} {}

}  // namespace doorkit
