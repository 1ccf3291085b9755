#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/path_lookup.h"
#include "platform/temporary_file.h"

namespace platform {

namespace {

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

// Gives the temporary file the owner of the file it replaces, as far as the
// door may: the group alone when the owner cannot be given away.
void KeepOwner(int fd, const struct stat& old) {
  struct stat mine {};
  if (fstat(fd, &mine) != 0) ThrowErrno(errno);
  if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0 || mine.st_gid == old.st_gid) return;
  // Where even the group may not be given, the file keeps the door's.
  [[maybe_unused]] const int groupGiven = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Writes the whole content into a temporary file beside `target`, synced to
// disk and with the owner and permissions of the file it replaces.
void FillTemp(TemporaryFile& temp, std::string_view bytes, const std::optional<struct stat>& old) {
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

}  // namespace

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
  ClearLeftoversBeside(target, LeftoverOwners::kEndedProcesses);
  {
    TemporaryFile temp;
    if (temp.OpenUnnamed(target)) {
      FillTemp(temp, bytes, old);
      if (temp.LinkBeside(target)) {
        temp.RenameOver(target);
        SyncDirectoryOf(target);
        return;
      }
    }
  }
  TemporaryFile temp;
  temp.OpenNamed(target);
  FillTemp(temp, bytes, old);
  temp.RenameOver(target);
  SyncDirectoryOf(target);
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
  // Written whole without a name first, then given its name in one step: a
  // process killed half-way leaves no file, never an empty one.
  {
    TemporaryFile temp;
    if (temp.OpenUnnamed(target)) {
      if (ownerOnly && fchmod(temp.fd(), S_IRUSR | S_IWUSR) != 0) ThrowErrno(errno);
      WriteAll(temp.fd(), bytes);
      SyncOrThrow(temp.fd());
      if (const std::optional<bool> named = temp.LinkAs(target)) return *named;
    }
  }
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      ownerOnly ? S_IRUSR | S_IWUSR : kNewFileMode);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowErrno(errno);
  }
  Descriptor file(fd);
  try {
    // The umask may narrow the mode even for its owner (0277 leaves 0400):
    // an owner-only file is the owner's to read and write whatever the umask.
    if (ownerOnly && fchmod(fd, S_IRUSR | S_IWUSR) != 0) ThrowErrno(errno);
    WriteAll(fd, bytes);
    SyncOrThrow(fd);
  } catch (...) {
    unlink(target.c_str());
    throw;
  }
  return true;
}

}  // namespace platform
