// TRIBBS.SYS: the 18-line text drop file (some boards add more lines). Its
// lines are taken as they stand, blanks included, except where a line is a
// flag or a word the door compares. The writer gives the file back with the
// minutes left, the security level and the terminal flag brought up to date
// and every other line as the board wrote it.
#pragma once

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kTriBbs = 73;
}  // namespace location

// Reads the file named by DropFilePath (type 10, location 73).
void ReadTriBbs(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteTriBbs(DoorSession& session, const platform::LocalTime& now);

}  // namespace dropfiles
