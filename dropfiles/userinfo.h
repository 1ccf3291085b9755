// USERINFO.DAT: the 19-line text drop file that a board writes beside its
// DOOR.SYS. The DOOR.SYS is read first; where both give a value, USERINFO.DAT
// wins. Only USERINFO.DAT is written back, with the minutes left brought up
// to date and every other line as the board wrote it; the DOOR.SYS stays as
// the board left it.
#pragma once

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// Reads the file named by DropFilePath (type 8, location 75) over what the
// DOOR.SYS beside it gave; ReadDoorSys has run first.
void ReadUserInfo(DoorSession& session, const ReaderContext& context);
// Rewrites the file named by DropFilePath.
void WriteUserInfo(DoorSession& session, const platform::LocalTime& now);

}  // namespace dropfiles
