/*
 * Wraps the POSIX calls the file services use: open, whole writes and reads, regular-file opens,
 * directory listing and sync. Each retries on EINTR and turns other errno values into RuntimeError
 * through ThrowErrno. Descriptor owns a descriptor while checks run, so a failing check closes it,
 * and Release hands it on once all have passed.
 */
#include "platform/file_descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // ThrowErrno does not return, so the loop repeats only after EINTR.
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

std::string ReadAll(int fd, std::int64_t limit, std::size_t expected) {
  constexpr std::size_t kLeastRoom = 4096;
  std::string bytes(expected + 1, '\0');  // one more: the end is seen in the same read
  std::size_t done = 0;
  while (true) {
    // The buffer at least doubles, by no less than 4096 bytes: with expected 100 the 101 bytes
    // grow to 4197, while a file of exactly 100 bytes never grows, its end being read into the
    // spare byte.
    if (done == bytes.size()) bytes.resize(bytes.size() + std::max(bytes.size(), kLeastRoom));
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // Checked after each read, so one read may go past the limit before 75 is raised.
    if (static_cast<std::int64_t>(done) > limit) throw RuntimeError(errc::kFileAccessError);
  }
  bytes.resize(done);
  return bytes;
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

bool ForEachEntry(int directory, const std::function<void(std::string_view)>& visit) {
  alignas(dirent64) char buffer[4096];
  while (true) {
    const ssize_t got = getdents64(directory, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      visit(entry->d_name);
      // d_reclen is the whole record length of the entry in the buffer, so the walk lands on the
      // next entry past any padding.
      at += entry->d_reclen;
    }
  }
}

void SyncOrThrow(int fd) {
  ThrowFaultAt(FileStep::kSync);
  // A descriptor that does not support syncing (EINVAL) is not taken as a failure.
  if (fsync(fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

}  // namespace platform
