// CALLINFO.BBS: the 36-line text drop file with the connect speed as a code.
// The reader fills the session line by line; the writer gives the file back
// with the minutes left, the minutes used and the security level brought up
// to date and every other line as the board wrote it.
#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kCallInfo = 20;
}  // namespace location

// Reads the file named by DropFilePath (type 4, location 20).
void ReadCallInfo(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteCallInfo(DoorSession& session, const platform::LocalTime& now);

// Line 18: the date of the last call is its first eight characters, with
// dashes for slashes ("12/25/93 14:02" -> "12-25-93").
std::string LastDateOfLine(std::string_view line);

}  // namespace dropfiles
