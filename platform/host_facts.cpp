/*
 * Answers questions a sysop's check asks about the host without writing anything. It classifies an
 * open descriptor by `fstat` and names it through `/proc`. It checks whether a file could be
 * written, using the effective user's permissions on the file and its directory. It asks the
 * kernel whether another open file description holds a write-conflicting lock, and reports disk
 * room and the file size limit. The one file it opens is a lock file, opened read-only.
 */
#include "platform/host_facts.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include <climits>

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/path_lookup.h"

namespace platform {

namespace {

bool IsTerminal(int fd) {
  termios tio{};
  // `tcgetattr` succeeds only on a descriptor the kernel treats as a terminal; the attributes read
  // are thrown away.
  return tcgetattr(fd, &tio) == 0;
}

DescriptorNature NatureOf(int fd, const struct stat& st) {
  if (S_ISSOCK(st.st_mode)) return DescriptorNature::kSocket;
  if (S_ISFIFO(st.st_mode)) return DescriptorNature::kPipe;
  if (S_ISREG(st.st_mode)) return DescriptorNature::kFile;
  if (S_ISDIR(st.st_mode)) return DescriptorNature::kDirectory;
  // A character device counts as a terminal only if it answers `tcgetattr`; `/dev/null` fails that
  // and falls through to `kDevice`.
  if (S_ISCHR(st.st_mode) && IsTerminal(fd)) return DescriptorNature::kTerminal;
  return DescriptorNature::kDevice;
}

// What /proc names the descriptor; "" where there is no /proc.
std::string NameOf(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[PATH_MAX];
  // `readlink` writes no terminating NUL, so the returned length bounds the string; -1 or 0 gives
  // "".
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// Access as the door has it: by its effective user, as the kernel decides
// when the door opens the file.
bool MayAccess(const std::string& path, int mode) {
  // `AT_EACCESS` makes the kernel judge by the effective user and group rather than the real ones.
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace

DescriptorFacts DescribeDescriptor(int fd) {
  struct stat st {};
  // A closed or invalid descriptor yields default facts: `kClosed` with an empty name.
  if (fstat(fd, &st) != 0) return {};
  return {NatureOf(fd, st), NameOf(fd)};
}

WriteAccess WriteAccessOf(std::string_view path, WriteWay way) {
  std::string resolved;
  try {
    resolved = ResolvePath(path);
  } catch (const RuntimeError& error) {
    // Permission denied while resolving means a program's name blocks the path; every other
    // resolution error is reported as a missing directory.
    return error.code() == errc::kPermissionDenied ? WriteAccess::kProgramInTheWay
                                                   : WriteAccess::kNoDirectory;
  }
  // Links are followed first, so the directory checked is the one that holds the final file, not
  // the one holding the link.
  const std::string target = FollowLinks(resolved);
  const std::string directory = DirectoryOf(target);
  if (!IsDirectory(directory)) return WriteAccess::kNoDirectory;
  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return WriteAccess::kNotAFile;
  if (exists && !MayAccess(target, W_OK)) return WriteAccess::kFileReadOnly;
  // A replacement puts a new file into the directory; so does a first write.
  const bool newEntry = !exists || way == WriteWay::kReplaced;
  // Adding an entry needs write and search permission on the directory. An existing file written
  // in place needs only its own `W_OK`.
  if (newEntry && !MayAccess(directory, W_OK | X_OK)) return WriteAccess::kDirectoryReadOnly;
  return WriteAccess::kMayWrite;
}

bool MayReadAndWrite(std::string_view path) { return MayAccess(std::string(path), R_OK | W_OK); }

bool MayMakeFilesIn(std::string_view directory) {
  return IsDirectory(std::string(directory)) && MayAccess(std::string(directory), W_OK | X_OK);
}

bool LockHeldElsewhere(std::string_view lockFilePath) {
  std::string resolved;
  try {
    resolved = ResolvePath(lockFilePath);
  } catch (const RuntimeError&) {
    // A lock file that cannot be resolved counts as not held.
    return false;
  }
  // Read-only is enough because `F_OFD_GETLK` only queries. `O_NONBLOCK` keeps the open from
  // waiting on a FIFO.
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  Descriptor file(fd);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // `l_start` and `l_len` stay zero, so the query covers the whole file. The kernel leaves
  // `F_UNLCK` only when no lock would block a write lock from this fresh open.
  return fcntl(file.get(), F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
}

std::optional<std::uint64_t> FreeBytesAt(std::string_view directory) {
  struct statvfs fs {};
  if (statvfs(std::string(directory).c_str(), &fs) != 0) return std::nullopt;
  // `f_bavail` counts blocks free to unprivileged users, in units of `f_frsize`; for example, 1000
  // blocks of 4096 give 4,096,000 bytes.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

std::optional<std::uint64_t> FileSizeLimit() {
  rlimit limit{};
  // A failed `getrlimit` also gives nullopt, the same as an unlimited limit.
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace platform
