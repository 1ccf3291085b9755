/*
 * Process-level helpers for tests. ErrorOf turns a thrown platform::RuntimeError into its code.
 * ErrorInChild runs that in a forked child, optionally as another user and under a file-size
 * limit, and hands back the exit status or minus the signal. Other helpers run shell commands,
 * list and open directories, and inspect a process through /proc. OtherNodesLock holds an
 * open-file-description lock on a lock file.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/error.h"

namespace testsupport {

namespace fs = std::filesystem;

// Only platform::RuntimeError becomes a code; any other exception propagates.
int ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform::RuntimeError& error) {
    return error.code();
  }
  return 0;
}

int ErrorInChild(const std::function<void()>& operation, const ChildLimits& limits) {
  const pid_t child = fork();
  // Every child path ends in _exit, so the child never returns into the test's code or runs its
  // exit handlers.
  if (child == 0) {
    // The group is dropped before the user, because a process that is no longer root cannot change
    // its group.
    if (limits.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(254);
    }
    if (limits.fileSizeLimit >= 0) {
      // With the default action the signal kills the child, giving minus SIGXFSZ. When it is
      // ignored, the oversized write fails with EFBIG instead.
      std::signal(SIGXFSZ, limits.dieOfFileSizeSignal ? SIG_DFL : SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(limits.fileSizeLimit),
                         static_cast<rlim_t>(limits.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(253);
    }
    _exit(ErrorOf(operation));
  }
  int status = 0;
  // -1000 lies outside both exit codes (0 to 255) and minus signal numbers.
  if (waitpid(child, &status, 0) != child) return -1000;
  // For example, a child killed by SIGKILL gives -9.
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

CommandResult RunCommand(const std::string& shellCommand) {
  CommandResult result;
  FILE* pipe = popen(shellCommand.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = pclose(pipe);
  // exitCode stays -1 when pclose fails or the command ended by a signal.
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void OpenToEveryone(const std::string& directory) {
  // Adds search permission for group and others on each ancestor below the root. Errors are
  // ignored, so an ancestor the test cannot change does not stop the walk.
  for (fs::path p = fs::absolute(directory); p != p.root_path(); p = p.parent_path()) {
    std::error_code ignored;
    fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add, ignored);
  }
  // Without an error_code this call throws on failure.
  fs::permissions(directory, fs::perms::all, fs::perm_options::add);
}

bool ProcessRuns(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  if (!(status >> pidText >> name >> state)) return false;
  // In the state field, Z is a zombie and X is a dead process.
  return state != "Z" && state != "X";
}

// Whether process pid is blocked in the system call `number` now.
static bool WaitsInSystemCall(pid_t pid, long number) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string current;
  // The file's first word is the number of the blocking system call, or a word such as "running".
  return (syscall >> current) && current == std::to_string(number);
}

bool WaitsInFcntl(pid_t pid) { return WaitsInSystemCall(pid, SYS_fcntl); }

// The event wait sleeps in poll(2), which the C library makes a ppoll on
// machines without a poll system call (ARM64).
bool WaitsInPoll(pid_t pid) {
#ifdef SYS_poll
  if (WaitsInSystemCall(pid, SYS_poll)) return true;
#endif
  return WaitsInSystemCall(pid, SYS_ppoll);
}

// Waits up to `seconds` until `now` holds for process pid.
static bool WaitUntil(pid_t pid, int seconds, bool (*now)(pid_t)) {
  // Checks once per millisecond; with zero seconds it never checks and returns false.
  for (int i = 0; i < seconds * 1000; ++i) {
    if (now(pid)) return true;
    usleep(1000);
  }
  return false;
}

bool WaitUntilWaitingInFcntl(pid_t pid, int seconds) { return WaitUntil(pid, seconds, WaitsInFcntl); }

bool WaitUntilWaitingInPoll(pid_t pid, int seconds) { return WaitUntil(pid, seconds, WaitsInPoll); }

OtherNodesLock::OtherNodesLock(const std::string& path)
    : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  // A zeroed l_start and l_len cover the whole file. An OFD lock belongs to this descriptor, so it
  // conflicts even with locks taken elsewhere in the same process.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &whole) == 0;
}

OtherNodesLock::~OtherNodesLock() {
  // Closing the only descriptor releases the lock.
  if (fd_ >= 0) close(fd_);
}

}  // namespace testsupport
