// Running one file operation in a child process, the way a board's faults
// meet the door: as an unprivileged user (root ignores permissions), under a
// file-size limit that makes the disk "fill up" at a chosen size, or killed
// at a chosen moment. The outcome is the error number the operation raised.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace testsupport {

// The error number an operation fails with; 0 when it succeeds.
int ErrorOf(const std::function<void()>& operation);

struct ChildLimits {
  bool unprivileged = false;    // run as nobody when the tests run as root
  std::int64_t fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes; -1 for none
  bool dieOfFileSizeSignal = false;  // SIGXFSZ kills (default) or is ignored
};

// Runs the operation in a child: its error number (0 for success), or minus
// the signal that ended it.
int ErrorInChild(const std::function<void()>& operation, const ChildLimits& limits = {});

// What a shell command wrote on its standard output, and its exit status
// (-1 when it did not end normally).
struct CommandResult {
  int exitCode = -1;
  std::string output;
};
CommandResult RunCommand(const std::string& shellCommand);
// A word of a shell command that is exactly `text`, whatever it holds: in
// single quotes, each single quote of it written '\''.
std::string ShellQuoted(const std::string& text);

// The names in a directory (not "." and "..").
std::set<std::string> Names(const std::string& directory);

// Makes a directory and everything on the way to it open to every user, so
// that an unprivileged child can work in it.
void OpenToEveryone(const std::string& directory);

// Whether process pid is still running (a zombie counts as gone).
bool ProcessRuns(pid_t pid);

// Another node's hold on the lock of the game's files (the whole lock
// file), for as long as the object lives.
class OtherNodesLock {
 public:
  explicit OtherNodesLock(const std::string& path);
  ~OtherNodesLock();
  OtherNodesLock(const OtherNodesLock&) = delete;
  OtherNodesLock& operator=(const OtherNodesLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Whether process pid is blocked in fcntl(2) now: waiting for a file lock.
bool WaitsInFcntl(pid_t pid);
// Whether process pid is asleep in ppoll(2) now: the event wait.
bool WaitsInPoll(pid_t pid);
// Waits up to `seconds` until it is.
bool WaitUntilWaitingInPoll(pid_t pid, int seconds = 10);
// Waits up to `seconds` until it does.
bool WaitUntilWaitingInFcntl(pid_t pid, int seconds = 10);

}  // namespace testsupport
