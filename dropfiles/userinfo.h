// USERINFO.DAT: the 19-line text drop file that a board writes beside its
// DOOR.SYS. The DOOR.SYS is read first; where both give a value, USERINFO.DAT
// wins. Only USERINFO.DAT is written back, with the minutes left brought up
// to date and every other line as the board wrote it; the DOOR.SYS stays as
// the board left it.
#pragma once

#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kUserInfo = 75;
}  // namespace location

// Reads the file named by DropFilePath (type 8, location 75) over what the
// DOOR.SYS beside it gave; ReadDoorSys has run first.
void ReadUserInfo(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteUserInfo(DoorSession& session, const platform::LocalTime& now);

// The board's DOOR.SYS beside USERINFO.DAT, read first: the path with its
// last 12 characters replaced by "DOOR.SYS".
std::string SiblingDoorSysPath(std::string_view userInfoPath);

}  // namespace dropfiles
