/*
 * Tests that RunCommandProcessor runs the program named by SHELL until it exits, falls back to a
 * system shell reading standard input when SHELL is unset or names no file, and leaves SIGINT
 * handling as it was. Each test goes through RunWith, which swaps standard input for a pipe of
 * typed text, then checks a marker file the shell wrote.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace platform {
namespace {

// Runs the command processor with SHELL set to `shell` (unset when empty) and
// standard input reading `input`.
void RunWith(const std::string& shell, const std::string& input) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // All input is written before the shell starts, so it must fit in the pipe's buffer; the
  // assertion catches a short write.
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // With the write end closed, the shell meets end of input after the text.
  close(fds[1]);
  int savedIn = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  const char* old = std::getenv("SHELL");
  std::string oldShell = old ? old : "";
  if (shell.empty()) {
    unsetenv("SHELL");
  } else {
    setenv("SHELL", shell.c_str(), 1);
  }
  RunCommandProcessor();
  if (old) setenv("SHELL", oldShell.c_str(), 1);
  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
}

TEST(CommandProcessor, RunsTheSysopsShellUntilItEnds) {
  testsupport::TempDir dir;
  std::string marker = dir.File("marker");
  dir.Write("shell", "#!/bin/sh\necho ran > '" + marker + "'\n");
  chmod(dir.File("shell").c_str(), 0700);
  RunWith(dir.File("shell"), "");
  EXPECT_EQ(dir.Read("marker"), "ran\n");
}

TEST(CommandProcessor, FallsBackToTheSystemShell) {
  struct Case {
    const char* shell;
  };
  // An empty name unsets SHELL; the other names no existing file.
  const Case cases[] = {{""}, {"/nonexistent/shell"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    testsupport::TempDir dir;
    RunWith(c.shell, "echo typed > '" + dir.File("marker") + "'\nexit\n");
    EXPECT_EQ(dir.Read("marker"), "typed\n");
  }
}

TEST(CommandProcessor, KeyboardInterruptsReachOnlyTheShell) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  testsupport::TempDir dir;
  // The shell interrupts its parent (the door) and carries on.
  dir.Write("shell", "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\necho survived > '" +
                         dir.File("marker") + "'\n");
  chmod(dir.File("shell").c_str(), 0700);
  RunWith(dir.File("shell"), "");
  // Had either signal reached this process, the test would have ended before this check.
  EXPECT_EQ(dir.Read("marker"), "survived\n");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace platform
