// DORINFOx.DEF: the 13-line text drop file, x being the node digit
// (DORINFO1.DEF). The reader fills the session line by line and from the
// file's name; the writer gives the file back with the minutes left and the
// security level brought up to date and every other line as the board wrote
// it.
#pragma once

#include <cstdint>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kDorinfo = 40;
}  // namespace location

// Reads the file named by DropFilePath (type 6, location 40).
void ReadDorinfo(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteDorinfo(DoorSession& session, const platform::LocalTime& now);

// The node a DORINFOx.DEF path names: the x, the 8th of the path's last 12
// characters, when it is a digit from 1 to 9; otherwise 1.
std::int16_t DorinfoNodeOf(std::string_view path);

}  // namespace dropfiles
