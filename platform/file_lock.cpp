#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/file_descriptor.h"
#include "platform/path_lookup.h"
#include "platform/serial_line.h"
#include "platform/signals.h"

namespace platform {

namespace {

// How often a wait with patience looks at the lock again: the holder of a
// lock says nothing when it lets go.
constexpr std::chrono::milliseconds kLockPass{50};

struct flock WholeFile() {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  return whole;
}

// Takes the lock of the whole file if it is free; false when another holds it.
bool TryLockWholeFile(int fd) {
  struct flock whole = WholeFile();
  if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
  if (errno != EAGAIN && errno != EACCES && errno != EINTR) ThrowErrno(errno);
  return false;
}

// Takes the lock of the whole file: at once when it is free, else by
// waiting, unless the door has been hung up. An interrupted wait goes on
// unless the interruption was a hang-up.
void LockWholeFile(int fd) {
  WriteQueuedOnOpenLines();
  if (TryLockWholeFile(fd)) return;
  struct flock whole = WholeFile();
  while (true) {
    if (HangupSignalled()) throw HangupWhileWaiting{};
    if (fcntl(fd, F_OFD_SETLKW, &whole) == 0) return;
    if (errno != EINTR) ThrowErrno(errno);
  }
}

double SecondsSince(const Clock& clock, double start) {
  return ExactSecondsBetween(start, ExactSecondsSinceMidnight(clock.Now()));
}

// The same within the patience: between looks the wait sleeps, a pass at a
// time, on the event wait, which a hang-up ends at once.
void LockWholeFileWithin(int fd, const LockPatience& patience) {
  WriteQueuedOnOpenLines();
  const double start = ExactSecondsSinceMidnight(patience.clock.Now());
  const double most = std::chrono::duration<double>(patience.most).count();
  while (!TryLockWholeFile(fd)) {
    if (HangupSignalled()) throw HangupWhileWaiting{};
    const double left = most - SecondsSince(patience.clock, start);
    if (left <= 0) throw LockStillHeld{};
    const std::chrono::milliseconds leftMilliseconds(
        std::max<long long>(1, std::llround(std::ceil(left * 1000.0))));
    patience.wait.Wait({}, std::min(kLockPass, leftMilliseconds));
  }
}

}  // namespace

template <typename Take>
void FileLock::OpenAndTake(std::string_view lockFilePath, Take take) {
  fd_ = OpenOrThrow(ResolvePath(lockFilePath), O_RDWR | O_CREAT);
  try {
    take(fd_);
  } catch (...) {
    close(fd_);
    fd_ = -1;
    throw;
  }
}

FileLock::FileLock(std::string_view lockFilePath) { OpenAndTake(lockFilePath, LockWholeFile); }

FileLock::FileLock(std::string_view lockFilePath, const LockPatience& patience) {
  OpenAndTake(lockFilePath, [&patience](int fd) { LockWholeFileWithin(fd, patience); });
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform
