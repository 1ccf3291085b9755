#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/file_faults.h"

namespace platform {

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

int OpenOrThrow(const std::string& path, int flags, mode_t mode) {
  while (true) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EINTR) ThrowErrno(errno);
  }
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ThrowFaultAt(FileStep::kWrite);
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (written == 0) throw RuntimeError(errc::kDiskFull);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ReadAll(int fd, std::int64_t limit) {
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (static_cast<std::int64_t>(bytes.size()) > limit) {
      throw RuntimeError(errc::kFileAccessError);
    }
  }
}

int OpenRegularFile(const std::string& path, int flags) {
  Descriptor file(OpenOrThrow(path, flags | O_NONBLOCK));
  struct stat info {};
  if (fstat(file.get(), &info) != 0) ThrowErrno(errno);
  if (!S_ISREG(info.st_mode)) throw RuntimeError(errc::kFileAccessError);
  const int flagsNow = fcntl(file.get(), F_GETFL);
  if (flagsNow < 0 || fcntl(file.get(), F_SETFL, flagsNow & ~O_NONBLOCK) != 0) ThrowErrno(errno);
  return file.Release();
}

void SyncOrThrow(int fd) {
  ThrowFaultAt(FileStep::kSync);
  if (fsync(fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

}  // namespace platform
