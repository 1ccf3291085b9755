// The drop-file write-back at the end of a session: the writer of the drop
// file that was read at start-up, its kind's (drop_file_kinds.h) by
// DropFileType.
#pragma once

#include "dropfiles/door_session.h"
#include "platform/clock.h"

namespace dropfiles {

enum class WriteBackResult {
  kWritten,         // the drop file was rewritten
  kNothingToWrite,  // a kind that is not written back (GTUSER.BBS, code 5)
  kNotWritten,      // no drop file was read (type 0 or unknown): nothing written
};

// Rewrites the drop file from the session; `now` is the time of the
// write-back (USERS.SYS keeps it). File errors throw RuntimeError.
WriteBackResult WriteBackDropFile(DoorSession& session, const platform::LocalTime& now);

}  // namespace dropfiles
