// The two ways a door session ends: DoorExit (farewell, drop-file write-back,
// port released) and ErrorTrap (banner, error log). Both end the program by
// throwing platform::ProgramEnd, which main() turns into exit code 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/door.h"
#include "platform/screen_model.h"

namespace doorkit {

[[noreturn]] void DoorExit(Door& door, std::string_view answer);
// Besides the banner and the log line: a caller on the line is told in one
// line why the door stops, and a `detail` (which handle, which file) gets a
// log line of its own.
[[noreturn]] void ErrorTrap(Door& door, int errorCode, int locationNumber,
                            std::string_view detail = {});

// A session that cannot begin (no drop-file reader for the name, a drop
// file that refuses the session): `reason` goes to the error log, a caller
// already on the line reads "Sorry, <door> cannot start: " and
// `callerReason`, and the program ends.
[[noreturn]] void EndWithoutSession(Door& door, std::string_view reason,
                                    std::string_view callerReason);

// One line to the caller, when there is one: on the open line, or on
// standard input and output when the command line says "/FD" (opened for
// it when not yet open). Nothing when no caller can be reached.
void TellCaller(Door& door, std::string_view text);

// Large letters from an 8 x 8 font: every set pixel one cell of the fill
// character (a full block when fill is empty) in the attribute.
void BigBanner(platform::ScreenModel& screen, std::string_view text, std::string_view fill,
               int row, int column, std::uint8_t attribute);

// The big blinking "ERROR!" of the local console's error screens.
void DrawErrorBanner(Door& door);

// The local notice of a drop file that cannot be read: "Error reading
// System File!!" unless another text is given.
void ShowDropFileNotice(Door& door, std::string_view text = "Error reading System File!!");

// A line of its own in the error log: "Gatewerks: " and the note, with the
// date and time. When the log cannot be written, the line goes to standard
// error instead.
void LogNote(Door& door, std::string_view note);

}  // namespace doorkit
