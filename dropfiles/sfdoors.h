// SFDOORS.DAT: the 33-line text drop file. The reader fills the session line
// by line; the writer gives the file back with the minutes left and the
// security level brought up to date and every other line as the board wrote
// it.
#pragma once

#include <cstdint>
#include <string>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kSfDoors = 120;
}  // namespace location

// Reads the file named by DropFilePath (type 7, location 120).
void ReadSfDoors(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteSfDoors(DoorSession& session, const platform::LocalTime& now);

// Line 15: seconds since midnight as hours ":" minutes, each without
// leading zeros (3723 -> "1:2", 52320 -> "14:32").
std::string LogonTimeOfSeconds(std::int32_t seconds);

}  // namespace dropfiles
