// The lock the nodes of a multi-node board take on a lock file while they
// change the files they share.
#pragma once

#include <string_view>

#include "platform/signals.h"

namespace platform {

// An exclusive POSIX advisory lock on a lock file, held for the lifetime of
// the object. Nodes of a multi-node BBS that share a directory serialise
// their operations on the shared files with it. The lock belongs to this
// object's open file (not to the process), so nested locks from one process
// on the same file wait for each other: take it once per operation.
//
// A hang-up signal (SIGHUP, SIGTERM; see signals.h) ends the wait: the door
// must not hang on another node while its caller is gone. The wait then
// throws HangupWhileWaiting and nothing has been locked.
//
// The lock first lets the open caller's lines write what they have queued
// (WriteQueuedOnOpenLines, serial_line.h); so does a RecordLock
// (record_file.h).
class FileLock {
 public:
  explicit FileLock(std::string_view lockFilePath);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
