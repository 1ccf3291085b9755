// DOOR.SYS: the 52-line text drop file that most boards write. The reader
// fills the session line by line; the writer gives the file back with the
// minutes left, the security level and the sysop's toggles brought up to
// date and every other line as the board wrote it.
#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kDoorSys = 30;
}  // namespace location

// Reads the file named by DropFilePath (type 3, location 30).
void ReadDoorSys(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteDoorSys(DoorSession& session, const platform::LocalTime& now);

// Line 17: a date of eight characters with separators at positions 3 and 6
// comes back with dashes ("03/14/88" -> "03-14-88"); any other form as read.
std::string DashedDate(std::string_view date);

}  // namespace dropfiles
