// The check a sysop runs before the first caller: the configuration and the
// drop file read exactly as a session reads them (the same start-up, macros,
// DOS paths and readers), from the door directory and with the environment
// the door would have, and what the door understood, one fact at a time;
// then every problem found, each with what to change. Nothing is written,
// no file is made, no lock is taken, the caller's line is not opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/startup.h"
#include "platform/clock.h"
#include "platform/inherited_descriptors.h"

namespace game {

// One thing the door understood: "topic: text" to the sysop.
struct CheckFact {
  std::string topic;
  std::string text;
};

// What would go wrong, and what to change. A problem that stops the door
// keeps a session from starting or ends it in the error log; the others
// deserve a look (a caller served at the console, a name the board left
// empty) but let a session start.
struct CheckProblem {
  std::string what;
  std::string change;
  bool stopsTheDoor = true;
};

struct CheckReport {
  std::vector<CheckFact> facts;
  std::vector<CheckProblem> problems;
  // True when no problem stops the door: a session would start.
  bool SessionWouldStart() const;
};

struct CheckRequest {
  // The door's command line as the board gives it, without the word CHECK
  // ("QLEXOR.CFG /FD"); without a configuration first, QLEXOR.CFG.
  std::string commandTail;
  bool alias = false;  // --alias: the player is known by the handle
  const platform::Clock& clock;
  doorkit::Environment environment;
  // The descriptors the program was started with (a DOOR32.SYS names the
  // caller's among them).
  const platform::InheritedDescriptors& handedOver;
};

// Checks the door directory (the current directory) as a session would
// find it.
CheckReport CheckDoor(const CheckRequest& request);

// The report as the sysop reads it: one fact a line, then the problems,
// each with what to change, then whether a session would start.
std::string CheckReportText(const CheckReport& report);

// The door's own command line when `commandTail` is the word CHECK (any
// case) and what follows it; nothing for any other command line.
std::optional<std::string> CheckedCommandTail(std::string_view commandTail);

}  // namespace game
