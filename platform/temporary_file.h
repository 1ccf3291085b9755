// The temporary file of a whole-file replacement, written beside the file it
// replaces and renamed over it in one step, and the leftovers of
// replacements that were killed half-way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A temporary file being written; removed again unless it was renamed over
// its target.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // An unnamed file in the directory of `target`, so that a crash before the
  // rename leaves nothing behind; false when the file system has none.
  bool OpenUnnamed(const std::string& target);
  // A named file with a fresh name beside `target`.
  void OpenNamed(const std::string& target);
  // Gives an unnamed file its name beside `target`; false when the system
  // cannot link it (no /proc).
  bool LinkBeside(const std::string& target);
  // Gives an unnamed file the name `target` itself, unless a file has it:
  // true when it has the name now, false when the name is taken, nothing
  // when the system cannot link it (no /proc).
  std::optional<bool> LinkAs(const std::string& target);

  int fd() const { return fd_; }
  bool named() const { return !name_.empty(); }

  // Closes the file and puts it in the place of `target`.
  void RenameOver(const std::string& target);

 private:
  int fd_ = -1;
  std::string name_;
};

// A replacement killed half-way can leave its temporary file (".NAME.<pid>.
// <n>.tmp" beside the file). A replacement clears those of processes that no
// longer run before it writes; an operation that holds the lock all writers
// of a file take clears them whoever made them, since no writer can be busy.
enum class LeftoverOwners { kEndedProcesses, kAnyProcess };
void ClearLeftoverTemporaries(std::string_view path, LeftoverOwners owners);
// The same beside `target`, a path already at the end of its links. A
// leftover that cannot be removed now is tried again the next time, so
// failures are not raised.
void ClearLeftoversBeside(const std::string& target, LeftoverOwners owners);

}  // namespace platform
