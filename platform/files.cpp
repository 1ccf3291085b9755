#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 26;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
constexpr int kMaxLinks = 40;          // links followed in a row, as the kernel does

testseam::FaultHook faultHook = nullptr;

// The error a test makes this step fail with; 0 when it goes on.
int StepFault(FileStep step) { return faultHook != nullptr ? faultHook(step) : 0; }

// Raises the error a test makes this step fail with.
void AtStep(FileStep step) {
  if (const int err = StepFault(step); err != 0) ThrowErrno(err);
}

// ---------------------------------------------------------------------------
// Case-insensitive path resolution

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      parts.emplace_back(path.substr(start));
      return parts;
    }
    parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The directory to look in for a path built so far ("" is the current one).
std::string LookupDirectory(const std::string& soFar) { return soFar.empty() ? "." : soFar; }

// True for a program: a regular file with an execute bit that starts the
// way the system runs it, with an ELF header or "#!". A program is never one
// of the door's files, whatever its name: sysops keep the door's program in
// the door directory, where "qlexor" differs from the plain bulletin "QLEXOR"
// only in case. An executable file the door may not read is no file of the
// door's either. Data files copied from a DOS disk often carry execute bits;
// their first bytes tell them apart.
bool IsProgram(const std::string& path, const struct stat& info) {
  if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;
  char start[4] = {};
  ssize_t got = 0;
  do {
    got = read(fd, start, sizeof start);
  } while (got < 0 && errno == EINTR);
  close(fd);
  const std::string_view head(start, got > 0 ? static_cast<std::size_t>(got) : 0);
  return head.starts_with("\x7f" "ELF") || head.starts_with("#!");
}

// True when the entry at `path` exists and is a program.
bool IsProgramAt(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && IsProgram(path, info);
}

// The entry of a directory whose name equals `name` without regard to case,
// programs left out; of several, the one that sorts first, so the choice
// does not depend on the order in which the directory lists its entries.
std::optional<std::string> FindIgnoringCase(const std::string& directory,
                                            const std::string& name) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return std::nullopt;
  const std::string wanted = UpperCase(name);
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (UpperCase(entry->d_name) == wanted) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (!IsProgramAt(JoinPath(directory, match))) return match;
  }
  return std::nullopt;
}

// The on-disk spelling of one component inside `directory`: the name as
// spelled when it is there, else the entry of the name in another case;
// nothing when there is no such entry but a program. Other failures than a
// missing entry are raised.
std::optional<std::string> ResolveComponent(const std::string& directory,
                                            const std::string& name) {
  const std::string exact = JoinPath(directory, name);
  struct stat info {};
  if (stat(exact.c_str(), &info) == 0) {
    if (!IsProgram(exact, info)) return name;
  } else {
    const int err = errno;
    if (err == ENOTDIR) throw RuntimeError(errc::kPathNotFound);
    if (err != ENOENT) ThrowErrno(err);
  }
  return FindIgnoringCase(directory, name);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ---------------------------------------------------------------------------
// Whole reads and writes on descriptors

// Closes a descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The descriptor, no longer closed here.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int OpenOrThrow(const std::string& path, int flags, mode_t mode = kNewFileMode) {
  while (true) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EINTR) ThrowErrno(errno);
  }
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    AtStep(FileStep::kWrite);
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (written == 0) throw RuntimeError(errc::kDiskFull);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The rest of an open file, up to `limit` bytes; a file that turns out
// longer (one that grows while it is read) is 75.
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

// Opens a file that is to be read as a file. The open never waits (a FIFO
// nobody writes would hold a blocking open for ever), and only a regular
// file is taken: a FIFO, a device or a directory is 75. The descriptor is
// left blocking, as a regular file's always behaves.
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
  AtStep(FileStep::kSync);
  if (fsync(fd) != 0 && errno != EINVAL) ThrowErrno(errno);
}

// ---------------------------------------------------------------------------
// Temporary files for whole-file replacement

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh hidden name beside the target: ".NAME.<pid>.<n>.tmp". The name
// says whose it is, so that a leftover of a killed process can be told from
// the file of one that is still writing.
std::string TempNameFor(const std::string& target, int attempt) {
  return JoinPath(DirectoryOf(target), "." + BaseNameOf(target) + "." +
                                           std::to_string(getpid()) + "." +
                                           std::to_string(attempt) + ".tmp");
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process that made `entry` as a temporary file for the file named
// `base`, or nothing when `entry` is not one.
std::optional<pid_t> TemporaryOwner(std::string_view entry, const std::string& base) {
  const std::string prefix = "." + base + ".";
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() <= prefix.size() + kSuffix.size()) return std::nullopt;
  if (!entry.starts_with(prefix) || !entry.ends_with(kSuffix)) return std::nullopt;
  const std::string_view middle =
      entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
  const std::size_t dot = middle.find('.');
  if (dot == std::string_view::npos || !AllDigits(middle.substr(0, dot)) ||
      !AllDigits(middle.substr(dot + 1)) || dot > 9) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(std::string(middle.substr(0, dot))));
}

// True when no process of that number runs on this host any more.
bool ProcessEnded(pid_t pid) { return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH; }

// The file a name stands for at the end of its symbolic links, each
// relative target taken from the directory of its link. A name that does
// not exist (or a link to a file not made yet) is where the file will be.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;
      ThrowErrno(errno);
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) ThrowErrno(ENOENT);
    path = target.front() == '/' ? target : JoinPath(DirectoryOf(path), target);
  }
  ThrowErrno(ELOOP);
}

// The status of the file a replacement takes the place of, nothing when
// there is none yet. A directory cannot be replaced, and a file the door
// may not write (the sysop made it read-only) is not replaced either.
std::optional<struct stat> FileToReplace(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno(errno);
  }
  if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno(errno);
  return info;
}

// Removes the temporaries of the file `target` (already at the end of its
// links) that `owners` allows. A leftover that cannot be removed now is
// tried again the next time, so failures are not raised.
void ClearLeftoversOf(const std::string& target, LeftoverOwners owners) {
  const std::string directory = DirectoryOf(target);
  const std::string base = BaseNameOf(target);
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name, base);
    if (!owner) continue;
    if (owners == LeftoverOwners::kAnyProcess || ProcessEnded(*owner)) {
      leftovers.push_back(JoinPath(directory, entry->d_name));
    }
  }
  closedir(dir);
  for (const std::string& leftover : leftovers) unlink(leftover.c_str());
}

// A temporary file being written; removed again unless it was renamed over
// its target.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // An unnamed file in the directory of `target`, so that a crash before the
  // rename leaves nothing behind; false when the file system has none.
  bool OpenUnnamed(const std::string& target) {
    AtStep(FileStep::kCreateTemporary);
    fd_ = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) return true;
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    ThrowErrno(errno);
  }

  // A named file with a fresh name beside `target`.
  void OpenNamed(const std::string& target) {
    AtStep(FileStep::kCreateTemporary);
    for (int attempt = 0;; ++attempt) {
      const std::string name = TempNameFor(target, attempt);
      fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (fd_ >= 0) {
        name_ = name;
        return;
      }
      if (errno != EEXIST && errno != EINTR) ThrowErrno(errno);
    }
  }

  // Gives an unnamed file its name beside `target`; false when the system
  // cannot link it (no /proc).
  bool LinkBeside(const std::string& target) {
    AtStep(FileStep::kNameTemporary);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
      const std::string name = TempNameFor(target, attempt);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
        return true;
      }
      if (errno == EEXIST) continue;
      if (errno == ENOENT || errno == EPERM || errno == EACCES) return false;
      ThrowErrno(errno);
    }
  }

  int fd() const { return fd_; }
  bool named() const { return !name_.empty(); }

  // Closes the file and puts it in the place of `target`.
  void RenameOver(const std::string& target) {
    if (close(fd_) != 0) {
      fd_ = -1;
      ThrowErrno(errno);
    }
    fd_ = -1;
    AtStep(FileStep::kRename);
    if (rename(name_.c_str(), target.c_str()) != 0) ThrowErrno(errno);
    name_.clear();
  }

 private:
  int fd_ = -1;
  std::string name_;
};

// Gives the temporary file the owner of the file it replaces, as far as the
// door may: the group alone when the owner cannot be given away.
void KeepOwner(int fd, const struct stat& old) {
  struct stat mine {};
  if (fstat(fd, &mine) != 0) ThrowErrno(errno);
  if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (mine.st_gid != old.st_gid) (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Writes the whole content into a temporary file beside `target`, synced to
// disk and with the owner and permissions of the file it replaces.
void FillTemp(TempFile& temp, std::string_view bytes, const std::optional<struct stat>& old) {
  WriteAll(temp.fd(), bytes);
  if (old) {
    KeepOwner(temp.fd(), *old);
    if (fchmod(temp.fd(), old->st_mode & 07777) != 0) ThrowErrno(errno);
  }
  SyncOrThrow(temp.fd());
}

// Makes a finished rename durable; a directory that cannot be synced is no
// reason to report the replacement as failed.
void SyncDirectoryOf(const std::string& path) {
  const int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// ---------------------------------------------------------------------------
// Text reading

bool IsLineEndAt(const std::string& text, std::size_t pos) {
  return pos < text.size() && (text[pos] == '\r' || text[pos] == '\n');
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  if (path.empty()) throw RuntimeError(errc::kBadFileName);
  const bool absolute = path.front() == '/';
  if (absolute) path.remove_prefix(1);
  const std::vector<std::string> parts = SplitComponents(path);
  std::string resolved = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    std::string spelled = part;
    if (!part.empty() && part != "." && part != "..") {
      const auto found = ResolveComponent(LookupDirectory(resolved), part);
      if (!found && !last) throw RuntimeError(errc::kPathNotFound);
      // A file would be made under the name as spelled; where a program
      // has that name, the door may not touch it.
      if (!found && IsProgramAt(JoinPath(LookupDirectory(resolved), part))) {
        throw RuntimeError(errc::kPermissionDenied);
      }
      if (found) spelled = *found;
    }
    if (i > 0) resolved += '/';
    resolved += spelled;
    if (!last && !spelled.empty() && !IsDirectory(LookupDirectory(resolved))) {
      throw RuntimeError(errc::kPathNotFound);
    }
  }
  return resolved;
}

// What the path names, links followed; nothing when there is nothing.
static std::optional<struct stat> StatusOf(std::string_view path) {
  try {
    struct stat info {};
    if (stat(ResolvePath(path).c_str(), &info) == 0) return info;
  } catch (const RuntimeError&) {
    // A directory on the way is missing: nothing is there.
  }
  return std::nullopt;
}

bool FileExists(std::string_view path) { return StatusOf(path).has_value(); }

bool IsRegularFile(std::string_view path) {
  const std::optional<struct stat> status = StatusOf(path);
  return status && S_ISREG(status->st_mode);
}

bool IsSymbolicLink(std::string_view path) {
  try {
    struct stat info {};
    return lstat(ResolvePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  } catch (const RuntimeError&) {
    return false;
  }
}

bool FileReadable(std::string_view path) {
  try {
    Descriptor file(OpenRegularFile(ResolvePath(path), O_RDONLY));
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

std::int64_t FileLength(std::string_view path) {
  struct stat info {};
  if (stat(ResolvePath(path).c_str(), &info) != 0) ThrowErrno(errno);
  if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
  return info.st_size;
}

void DeleteFile(std::string_view path) {
  if (unlink(ResolvePath(path).c_str()) != 0) ThrowErrno(errno);
}

void RenameFile(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  struct stat info {};
  if (lstat(source.c_str(), &info) != 0) ThrowErrno(errno);
  std::string target = ResolvePath(to);
  // A new spelling of the same name is a rename to the name as spelled.
  if (target == source) target = JoinPath(DirectoryOf(target), BaseNameOf(std::string(to)));
  if (target == source) return;
  // As on DOS, an existing file is never overwritten by a rename.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return;
  }
  if (errno != EINVAL && errno != ENOSYS) ThrowErrno(errno);
  if (lstat(target.c_str(), &info) == 0) throw RuntimeError(errc::kFileAlreadyExists);
  if (rename(source.c_str(), target.c_str()) != 0) ThrowErrno(errno);
}

void RenameOver(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  if (rename(source.c_str(), ResolvePath(to).c_str()) != 0) ThrowErrno(errno);
}

std::string ReadWholeFile(std::string_view path) {
  Descriptor file(OpenRegularFile(ResolvePath(path), O_RDONLY));
  struct stat info {};
  if (fstat(file.get(), &info) != 0) ThrowErrno(errno);
  if (info.st_size > kWholeFileLimit) throw RuntimeError(errc::kFileAccessError);
  return ReadAll(file.get(), kWholeFileLimit);
}

void ReplaceFile(std::string_view path, std::string_view bytes) {
  const std::string target = FollowLinks(ResolvePath(path));
  if (!IsDirectory(DirectoryOf(target))) throw RuntimeError(errc::kPathNotFound);
  const std::optional<struct stat> old = FileToReplace(target);
  ClearLeftoversOf(target, LeftoverOwners::kEndedProcesses);
  {
    TempFile temp;
    if (temp.OpenUnnamed(target)) {
      FillTemp(temp, bytes, old);
      if (temp.LinkBeside(target)) {
        temp.RenameOver(target);
        SyncDirectoryOf(target);
        return;
      }
    }
  }
  TempFile temp;
  temp.OpenNamed(target);
  FillTemp(temp, bytes, old);
  temp.RenameOver(target);
  SyncDirectoryOf(target);
}

void ClearLeftoverTemporaries(std::string_view path, LeftoverOwners owners) {
  try {
    ClearLeftoversOf(FollowLinks(ResolvePath(path)), owners);
  } catch (const RuntimeError&) {
    // No directory to look in: nothing can be left there.
  }
}

void AppendToFile(std::string_view path, std::string_view bytes) {
  Descriptor file(OpenOrThrow(ResolvePath(path), O_WRONLY | O_APPEND | O_CREAT));
  WriteAll(file.get(), bytes);
}

void TouchFile(std::string_view path) {
  Descriptor file(OpenOrThrow(ResolvePath(path), O_WRONLY | O_CREAT));
}

bool CreateNewFile(std::string_view path, std::string_view bytes, NewFileAccess access) {
  const std::string target = ResolvePath(path);
  const bool ownerOnly = access == NewFileAccess::kOwnerOnly;
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      ownerOnly ? S_IRUSR | S_IWUSR : kNewFileMode);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowErrno(errno);
  }
  Descriptor file(fd);
  try {
    // The umask may only narrow the mode; an owner-only file stays so even
    // under a umask that would open it.
    if (ownerOnly && fchmod(fd, S_IRUSR | S_IWUSR) != 0) ThrowErrno(errno);
    WriteAll(fd, bytes);
    SyncOrThrow(fd);
  } catch (...) {
    unlink(target.c_str());
    throw;
  }
  return true;
}

bool OpenToOthers(std::string_view path) {
  struct stat info {};
  if (stat(ResolvePath(path).c_str(), &info) != 0) ThrowErrno(errno);
  return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

std::vector<std::string> ListFiles(std::string_view directory) {
  const std::string resolved = ResolvePath(directory);
  DIR* dir = opendir(resolved.c_str());
  if (!dir) ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    const std::string name = entry->d_name;
    if (stat(JoinPath(resolved, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void MakeDirectory(std::string_view path) {
  const std::string target = ResolvePath(path);
  if (mkdir(target.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(target))) return;
  ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
}

std::string AbsolutePath(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.front() == '/') return resolved;
  std::string here(PATH_MAX, '\0');
  if (getcwd(here.data(), here.size()) == nullptr) ThrowErrno(errno);
  here.resize(here.find('\0'));
  return resolved == "." ? here : JoinPath(here, resolved);
}

// ---------------------------------------------------------------------------
// TextLines

TextLines::TextLines(std::string text, TextEnd end) : text_(std::move(text)) {
  if (end == TextEnd::kAtLastByte) return;
  const std::size_t ctrlZ = text_.find(kCtrlZ);
  if (ctrlZ != std::string::npos) text_.resize(ctrlZ);
}

bool TextLines::AtEnd() const { return pos_ >= text_.size(); }

// Moves past a line end (CR, CR LF or LF) at the current position, if any.
static void SkipLineEnd(const std::string& text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == '\r') {
    ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  } else if (pos < text.size() && text[pos] == '\n') {
    ++pos;
  }
}

// Moves past the separator that ends an item: everything up to the next
// comma or line end, and that comma or line end.
static void SkipItemEnd(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && text[pos] != ',' && !IsLineEndAt(text, pos)) ++pos;
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
  } else {
    SkipLineEnd(text, pos);
  }
}

static void SkipBlanks(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
}

std::string TextLines::ReadLine() {
  std::string lineEnd;
  return ReadLine(lineEnd);
}

std::string TextLines::ReadLine(std::string& lineEnd) {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  std::size_t end = pos_;
  while (end < text_.size() && !IsLineEndAt(text_, end)) ++end;
  std::string line = text_.substr(pos_, end - pos_);
  pos_ = end;
  SkipLineEnd(text_, pos_);
  lineEnd = text_.substr(end, pos_ - end);
  return line;
}

std::string TextLines::ReadItem() {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  SkipBlanks(text_, pos_);
  std::string item;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !IsLineEndAt(text_, pos_)) {
      item += text_[pos_++];
    }
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
  } else {
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEndAt(text_, pos_)) {
      item += text_[pos_++];
    }
  }
  SkipItemEnd(text_, pos_);
  return item;
}

double TextLines::ReadNumber() {
  if (AtEnd()) throw RuntimeError(errc::kInputPastEnd);
  SkipBlanks(text_, pos_);
  std::string item;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    // A quoted item is passed over whole; its characters start with the
    // quote, so it holds no leading number.
    item = '"' + ReadItem();
    return LeadingNumber(item);
  }
  while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ' ' &&
         !IsLineEndAt(text_, pos_)) {
    item += text_[pos_++];
  }
  SkipBlanks(text_, pos_);
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else {
    SkipLineEnd(text_, pos_);
  }
  return LeadingNumber(item);
}

TextFileReader::TextFileReader(std::string_view path) : TextLines(ReadWholeFile(path)) {}

std::string CrLfLines(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// ---------------------------------------------------------------------------
// RecordFile

// The open(2) flags of a record file's open mode.
static int RecordOpenFlags(RecordOpen open) {
  switch (open) {
    case RecordOpen::kExisting:
      return O_RDWR;
    case RecordOpen::kExistingReadOnly:
      return O_RDONLY;
    case RecordOpen::kCreate:
      break;
  }
  return O_RDWR | O_CREAT;
}

RecordFile::RecordFile(std::string_view path, std::size_t recordLength, RecordOpen open)
    : length_(recordLength) {
  if (recordLength == 0) throw RuntimeError(errc::kIllegalFunctionCall);
  fd_ = OpenRegularFile(ResolvePath(path), RecordOpenFlags(open));
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);
}

std::int64_t RecordFile::RecordCount() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) ThrowErrno(errno);
  return info.st_size / static_cast<std::int64_t>(length_);
}

// The byte offset of record n; record numbers start at 1.
static off_t RecordOffset(std::int64_t n, std::size_t length) {
  constexpr int kBadRecordNumber = 63;
  const auto width = static_cast<std::int64_t>(length);
  if (n < 1 || n - 1 > INT64_MAX / width) throw RuntimeError(kBadRecordNumber);
  return static_cast<off_t>((n - 1) * width);
}

void RecordFile::Read(std::int64_t n, std::span<std::uint8_t> record) const {
  if (record.size() != length_) throw RuntimeError(errc::kIllegalFunctionCall);
  const off_t offset = RecordOffset(n, length_);
  std::size_t done = 0;
  while (done < length_) {
    const ssize_t got = pread(fd_, record.data() + done, length_ - done,
                              offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) throw RuntimeError(errc::kInputPastEnd);
    done += static_cast<std::size_t>(got);
  }
}

// The length of an open file.
static off_t OpenFileLength(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) ThrowErrno(errno);
  return info.st_size;
}

// The bytes [offset, offset + length) of an open file that lie before its
// end `fileLength`.
static std::string BytesBefore(int fd, off_t offset, std::size_t length, off_t fileLength) {
  if (offset >= fileLength) return {};
  std::string bytes(static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(length),
                                                              fileLength - offset)),
                    '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done,
                              offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void RecordFile::Write(std::int64_t n, std::span<const std::uint8_t> record) {
  if (record.size() != length_) throw RuntimeError(errc::kIllegalFunctionCall);
  const off_t offset = RecordOffset(n, length_);
  const off_t before = OpenFileLength(fd_);
  const std::string old = BytesBefore(fd_, offset, length_, before);
  while (true) {
    int err = StepFault(FileStep::kWriteRecord);
    const ssize_t written = err != 0 ? -1 : pwrite(fd_, record.data(), length_, offset);
    if (written < 0 && err == 0) err = errno;
    if (err == EINTR) continue;
    if (err == 0 && static_cast<std::size_t>(written) == length_) return;
    // A short write means the disk filled up in the middle of the record.
    if (err == 0) err = ENOSPC;
    // A record that could not be written whole is put back as it was: the
    // bytes it overwrote restored, the bytes it added taken off, so that the
    // file holds whole records, old or new, never a mix.
    if (written > 0 && !old.empty()) (void)!pwrite(fd_, old.data(), old.size(), offset);
    if (offset + static_cast<off_t>(length_) > before) (void)!ftruncate(fd_, before);
    ThrowErrno(err);
  }
}

// ---------------------------------------------------------------------------
// RecordLock

// Locks or unlocks the bytes of record n on an open file description, so
// that the lock belongs to that open file and not to the process.
static void SetRecordLock(int fd, std::int64_t n, std::size_t length, short type) {
  if (type != F_UNLCK) WriteQueuedOnOpenLines();
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = RecordOffset(n, length);
  range.l_len = static_cast<off_t>(length);
  const int command = type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW;
  while (fcntl(fd, command, &range) != 0) {
    if (errno != EINTR) ThrowErrno(errno);
  }
}

RecordLock::RecordLock(const RecordFile& file, std::int64_t n) : file_(file), n_(n) {
  SetRecordLock(file_.fd_, n_, file_.length_, F_WRLCK);
}

RecordLock::~RecordLock() {
  try {
    SetRecordLock(file_.fd_, n_, file_.length_, F_UNLCK);
  } catch (const RuntimeError&) {
    // The lock goes with the file's descriptor when it is closed.
  }
}

// ---------------------------------------------------------------------------
// FileLock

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

namespace testseam {
void SetFaultHook(FaultHook hook) { faultHook = hook; }
}  // namespace testseam

}  // namespace platform
