#include "dropfiles/write_back.h"

#include "dropfiles/drop_file_kinds.h"

namespace dropfiles {

WriteBackResult WriteBackDropFile(DoorSession& session, const platform::LocalTime& now) {
  // Code 5 is known but no reader sets it; like GTUSER.BBS it writes nothing.
  if (session.DropFileType == static_cast<DropFileType>(5)) return WriteBackResult::kNothingToWrite;
  const DropFileKind* kind = KindOf(session.DropFileType);
  if (kind == nullptr) return WriteBackResult::kNotWritten;
  if (kind->write == nullptr) return WriteBackResult::kNothingToWrite;
  kind->write(session, now);
  return WriteBackResult::kWritten;
}

}  // namespace dropfiles
