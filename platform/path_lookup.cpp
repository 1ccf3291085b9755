#include "platform/path_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "platform/directory_names.h"
#include "platform/error.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr int kMaxLinks = 40;  // links followed in a row, as the kernel does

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
  const std::optional<std::vector<std::string>> matches = NamesIgnoringCase(directory, name);
  if (!matches) return std::nullopt;
  for (const std::string& match : *matches) {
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

}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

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

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

std::string AbsolutePath(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.front() == '/') return resolved;
  std::string here(PATH_MAX, '\0');
  if (getcwd(here.data(), here.size()) == nullptr) ThrowErrno(errno);
  here.resize(here.find('\0'));
  return resolved == "." ? here : JoinPath(here, resolved);
}

std::string FollowLinks(std::string path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    char buffer[PATH_MAX];  // written only where the name is a link
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;
      ThrowErrno(errno);
    }
    const std::string target(buffer, static_cast<std::size_t>(length));
    if (target.empty()) ThrowErrno(ENOENT);
    path = target.front() == '/' ? target : JoinPath(DirectoryOf(path), target);
  }
  ThrowErrno(ELOOP);
}

}  // namespace platform
