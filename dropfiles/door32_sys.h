// DOOR32.SYS: the eleven-line drop file of today's boards, which hand a
// door its caller on standard I/O or on a socket the door inherits. The
// writer gives the file back with the minutes left (and the security level
// when the sysop changed it), every other line and the board's own line
// ends as read.
#pragma once

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kDoor32Sys = 32;
}  // namespace location

// How the board hands the caller over (line 1).
enum class CommType : std::int32_t { kLocal = 0, kSerial = 1, kTelnet = 2 };

// Reads the file named by DropFilePath (type 11, location 32).
void ReadDoor32Sys(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteDoor32Sys(DoorSession& session, const platform::LocalTime& now);

}  // namespace dropfiles
