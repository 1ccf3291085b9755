// The lock the nodes of a multi-node board take on a lock file while they
// change the files they share.
#pragma once

#include <chrono>
#include <exception>
#include <string_view>

#include "platform/signals.h"

namespace platform {

class Clock;
class EventWait;

// How long a lock may be waited for, and how: the wait sleeps on the event
// wait (which a hang-up signal ends at once) and looks again every pass,
// the clock telling when the time is up.
struct LockPatience {
  const Clock& clock;
  EventWait& wait;
  std::chrono::milliseconds most;
};

// An exclusive POSIX advisory lock on a lock file, held for the lifetime of
// the object. Nodes of a multi-node BBS that share a directory serialise
// their operations on the shared files with it. The lock belongs to this
// object's open file (not to the process), so nested locks from one process
// on the same file wait for each other: take it once per operation.
//
// A hang-up signal (SIGHUP, SIGTERM, SIGINT; see signals.h) ends the wait:
// the door must not hang on another node while its caller is gone. The
// wait then throws HangupWhileWaiting and nothing has been locked.
//
// The lock first lets the open caller's lines write what they have queued
// (WriteQueuedOnOpenLines, serial_line.h); so does a RecordLock
// (record_file.h).
class FileLock {
 public:
  // Waits as long as another holds the lock.
  explicit FileLock(std::string_view lockFilePath);
  // Waits at most `patience.most`; LockStillHeld when the lock is still
  // another's then.
  FileLock(std::string_view lockFilePath, const LockPatience& patience);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  template <typename Take>
  void OpenAndTake(std::string_view lockFilePath, Take take);

  int fd_ = -1;
};

// Thrown by a wait with patience that ran out: another still holds the
// lock. No fault: the one who waited decides what to do without it.
class LockStillHeld : public std::exception {
 public:
  const char* what() const noexcept override { return "the lock is still another's"; }
};

}  // namespace platform
