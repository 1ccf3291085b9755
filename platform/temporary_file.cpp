#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/directory_names.h"
#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/file_faults.h"
#include "platform/path_lookup.h"
#include "platform/processes.h"

namespace platform {

namespace {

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

// The process that made `entry` as a temporary file of the file whose
// temporaries start with `prefix` (".NAME."), or nothing when `entry` is not
// one.
std::optional<pid_t> TemporaryOwner(std::string_view entry, std::string_view prefix) {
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

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
  if (!name_.empty()) unlink(name_.c_str());
}

bool TemporaryFile::OpenUnnamed(const std::string& target) {
  ThrowFaultAt(FileStep::kCreateTemporary);
  fd_ = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (fd_ >= 0) return true;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
  ThrowErrno(errno);
}

void TemporaryFile::OpenNamed(const std::string& target) {
  ThrowFaultAt(FileStep::kCreateTemporary);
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

bool TemporaryFile::LinkBeside(const std::string& target) {
  ThrowFaultAt(FileStep::kNameTemporary);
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

std::optional<bool> TemporaryFile::LinkAs(const std::string& target) {
  ThrowFaultAt(FileStep::kNameTemporary);
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno == ENOENT || errno == EPERM || errno == EACCES) return std::nullopt;
  ThrowErrno(errno);
}

void TemporaryFile::RenameOver(const std::string& target) {
  if (close(fd_) != 0) {
    fd_ = -1;
    ThrowErrno(errno);
  }
  fd_ = -1;
  ThrowFaultAt(FileStep::kRename);
  if (rename(name_.c_str(), target.c_str()) != 0) ThrowErrno(errno);
  name_.clear();
}

// Removes the temporaries of the file `target` (already at the end of its
// links) that `owners` allows. A leftover that cannot be removed now is
// tried again the next time, so failures are not raised.
void ClearLeftoversBeside(const std::string& target, LeftoverOwners owners) {
  const std::string directory = DirectoryOf(target);
  const std::string prefix = "." + BaseNameOf(target) + ".";
  const std::optional<std::vector<std::string>> candidates = NamesStartingWith(directory, prefix);
  if (!candidates) return;
  for (const std::string& entry : *candidates) {
    const std::optional<pid_t> owner = TemporaryOwner(entry, prefix);
    if (owner && (owners == LeftoverOwners::kAnyProcess || ProcessEnded(*owner))) {
      unlink(JoinPath(directory, entry).c_str());
    }
  }
}

void ClearLeftoverTemporaries(std::string_view path, LeftoverOwners owners) {
  try {
    ClearLeftoversBeside(FollowLinks(ResolvePath(path)), owners);
  } catch (const RuntimeError&) {
    // No directory to look in: nothing can be left there.
  }
}

}  // namespace platform
