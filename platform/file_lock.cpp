#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/path_lookup.h"
#include "platform/serial_line.h"
#include "platform/signals.h"

namespace platform {

// Takes the lock of the whole file: at once when it is free, else by
// waiting, unless the door has been hung up. An interrupted wait goes on
// unless the interruption was a hang-up.
static void LockWholeFile(int fd) {
  WriteQueuedOnOpenLines();
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return;
  if (errno != EAGAIN && errno != EACCES && errno != EINTR) ThrowErrno(errno);
  while (true) {
    if (HangupSignalled()) throw HangupWhileWaiting{};
    if (fcntl(fd, F_OFD_SETLKW, &whole) == 0) return;
    if (errno != EINTR) ThrowErrno(errno);
  }
}

FileLock::FileLock(std::string_view lockFilePath) {
  fd_ = OpenOrThrow(ResolvePath(lockFilePath), O_RDWR | O_CREAT);
  try {
    LockWholeFile(fd_);
  } catch (...) {
    close(fd_);
    fd_ = -1;
    throw;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform
