// How a door session ends. EndSession is the one place a session ends: the
// words of its ending, then DoorExit (farewell, drop-file write-back, port
// released). ErrorTrap ends a run on a run-time error (banner, error log).
// Neither ends the program: the door program returns from its top once
// they are done, with exit code 0.
#pragma once

#include <string_view>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"

namespace doorkit {

// The error log in the door directory.
inline constexpr std::string_view kErrorLog = "GWERKS.ERR";

// The words of the ending (the keyboard time-out, the time expired, the
// carrier lost, the missing driver), then DoorExit: with the farewell
// unless the carrier was lost. A session that never started ends with
// nothing more.
void EndSession(DoorParts& door, SessionEnd end);

// The farewell when the answer is "Y" (either case), the drop file
// written back, the pending error logged, the port released.
void DoorExit(DoorParts& door, std::string_view answer);
// Besides the banner and the log line: a caller on the line is told in one
// line why the door stops, and a `detail` (which handle, which file) gets a
// log line of its own.
void ErrorTrap(DoorParts& door, int errorCode, int locationNumber, std::string_view detail = {});

// A session that cannot begin (no drop-file reader for the name, a drop
// file that refuses the session): `reason` goes to the error log, a caller
// already on the line reads "Sorry, <door> cannot start: " and
// `callerReason`, and the port is released.
void EndWithoutSession(DoorParts& door, std::string_view reason, std::string_view callerReason);

// The local notice of a drop file that cannot be read: "Error reading
// System File!!" unless another text is given.
void ShowDropFileNotice(DoorParts& door, std::string_view text = "Error reading System File!!");

// A line of its own in the error log: "Gatewerks: " and the note, with the
// date and time. When the log cannot be written, the line goes to standard
// error instead.
void LogNote(DoorParts& door, std::string_view note);

}  // namespace doorkit
