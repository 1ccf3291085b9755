/*
 * Answers questions about directory entries and changes them, each path first passed through
 * ResolvePath. StatusOf is the shared stat behind the existence, kind, same-file and regular-file
 * checks. These checks therefore follow links and take a RuntimeError from the lookup as nothing
 * there. The changes raise errno as the BASIC error through ThrowErrno.
 */
#include "platform/file_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/path_lookup.h"

namespace platform {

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

FileKind KindOfFile(std::string_view path) {
  const std::optional<struct stat> status = StatusOf(path);
  if (!status) return FileKind::kMissing;
  if (S_ISREG(status->st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status->st_mode)) return FileKind::kDirectory;
  if (S_ISFIFO(status->st_mode)) return FileKind::kFifo;
  if (S_ISSOCK(status->st_mode)) return FileKind::kSocket;
  // Anything not matched above, character and block devices alike, is reported as a device.
  return FileKind::kDevice;
}

std::string_view FileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::kMissing:
      return "nothing";
    case FileKind::kRegular:
      return "a file";
    case FileKind::kDirectory:
      return "a directory";
    case FileKind::kFifo:
      return "a FIFO";
    case FileKind::kDevice:
      return "a device";
    case FileKind::kSocket:
      return "a socket";
  }
  return "nothing";
}

bool SameFile(std::string_view a, std::string_view b) {
  const std::optional<struct stat> first = StatusOf(a);
  const std::optional<struct stat> second = StatusOf(b);
  // Device and inode together identify a file, so two hard links to one file compare equal.
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

bool IsRegularFile(std::string_view path) {
  const std::optional<struct stat> status = StatusOf(path);
  return status && S_ISREG(status->st_mode);
}

bool IsSymbolicLink(std::string_view path) {
  try {
    struct stat info {};
    // lstat looks at the name itself, so a link whose target is missing still counts.
    return lstat(ResolvePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  } catch (const RuntimeError&) {
    return false;
  }
}

bool FileReadable(std::string_view path) {
  try {
    // The descriptor is closed as the scope ends; only whether the open succeeded matters.
    Descriptor file(OpenRegularFile(ResolvePath(path), O_RDONLY));
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

std::int64_t FileLength(std::string_view path) {
  struct stat info {};
  if (stat(ResolvePath(path).c_str(), &info) != 0) ThrowErrno(errno);
  // stat follows links, so a link to a directory is refused as well, EISDIR mapping to 75.
  if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR);
  return info.st_size;
}

void DeleteFile(std::string_view path) {
  if (unlink(ResolvePath(path).c_str()) != 0) ThrowErrno(errno);
}

void RenameFile(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  struct stat info {};
  // The source name must exist, a dangling link included, or the rename fails with 53 before the
  // target is looked up.
  if (lstat(source.c_str(), &info) != 0) ThrowErrno(errno);
  std::string target = ResolvePath(to);
  // A new spelling of the same name is a rename to the name as spelled.
  if (target == source) target = JoinPath(DirectoryOf(target), BaseNameOf(std::string(to)));
  // Renaming "scores" to "SCORES", where the lookup maps "SCORES" onto the existing "scores",
  // gives the target dir/SCORES and the rename goes on; an identical spelling stays equal and
  // nothing is done.
  if (target == source) return;
  // As on DOS, an existing file is never overwritten by a rename.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return;
  }
  // EINVAL or ENOSYS means the file system or kernel lacks RENAME_NOREPLACE; an lstat check and a
  // plain rename then stand in, as two separate steps.
  if (errno != EINVAL && errno != ENOSYS) ThrowErrno(errno);
  if (lstat(target.c_str(), &info) == 0) throw RuntimeError(errc::kFileAlreadyExists);
  if (rename(source.c_str(), target.c_str()) != 0) ThrowErrno(errno);
}

void RenameOver(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  if (rename(source.c_str(), ResolvePath(to).c_str()) != 0) ThrowErrno(errno);
}

bool OpenToOthers(std::string_view path) {
  struct stat info {};
  if (stat(ResolvePath(path).c_str(), &info) != 0) ThrowErrno(errno);
  return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

std::vector<std::string> ListFiles(std::string_view directory) {
  const std::string resolved = ResolvePath(directory);
  DIR* dir = opendir(resolved.c_str());
  // A missing directory is given as ENOTDIR, so the caller sees 76 rather than 53.
  if (!dir) ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    const std::string name = entry->d_name;
    // stat follows links, so a link to a regular file is listed, while directories and dangling
    // links are not.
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
  // An existing directory is accepted; a non-directory of that name fails with EEXIST, which maps
  // to 58.
  if (mkdir(target.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(target))) return;
  ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
}

}  // namespace platform
