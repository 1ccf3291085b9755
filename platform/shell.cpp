#include "platform/shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The sysop's shell: $SHELL, else /bin/sh.
std::string ShellPath() {
  const char* shell = std::getenv("SHELL");
  return (shell != nullptr && *shell != '\0') ? shell : "/bin/sh";
}

// In the child: signals back to their defaults, then the shell (or /bin/sh
// when the sysop's own shell cannot be started).
[[noreturn]] void StartShell(const std::string& path) {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  execl("/bin/sh", "sh", static_cast<char*>(nullptr));
  _exit(127);
}

// Waits for the shell to end; a hang-up signal to the door does not end the
// wait (it is seen when the door carries on).
void WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void RunCommandProcessor() {
  std::string path = ShellPath();
  // The keyboard's Ctrl-C and Ctrl-\ belong to the shell while it runs.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {}, oldQuit {};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t child = fork();
  if (child == 0) StartShell(path);
  if (child > 0) WaitFor(child);  // a failed fork leaves the sysop in the door
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
}

}  // namespace platform
