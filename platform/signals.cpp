#include "platform/signals.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace platform {

namespace {

volatile std::sig_atomic_t hangupCount = 0;
volatile std::sig_atomic_t resizeCount = 0;
bool installed = false;
bool resizeInstalled = false;
int wakeHandle = -1;
struct sigaction resizeBefore {};

// Makes the wake handle readable; safe in a signal handler.
void Wake() {
  if (wakeHandle < 0) return;
  const int saved = errno;
  const std::uint64_t one = 1;
  // A full counter (never in practice) is readable anyway.
  const ssize_t ignored = write(wakeHandle, &one, sizeof one);
  static_cast<void>(ignored);
  errno = saved;
}

// Below this many descriptors (a board's tight limit) the door keeps them
// all for its files and goes without a wake handle.
constexpr rlim_t kFewestDescriptorsForWakeHandle = 16;

bool RoomForWakeHandle() {
  rlimit limit{};
  return getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         limit.rlim_cur >= kFewestDescriptorsForWakeHandle;
}

// Made before the first handler that writes it is installed, above the
// standard descriptors: one the board left closed must stay closed, or the
// handle would pass for the caller's line.
void OpenWakeHandle() {
  if (wakeHandle >= 0 || !RoomForWakeHandle()) return;
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd >= 0 && fd <= STDERR_FILENO) {
    const int above = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = above;
  }
  wakeHandle = fd;
}

// Notes a hang-up; the door acts on it at its next step.
void NoteHangup(int) {
  if (hangupCount < 1000000) hangupCount = hangupCount + 1;
  Wake();
}

void NoteResize(int signalNumber) {
  if (resizeCount < 1000000) resizeCount = resizeCount + 1;
  Wake();
  if (!(resizeBefore.sa_flags & SA_SIGINFO) && resizeBefore.sa_handler != SIG_DFL &&
      resizeBefore.sa_handler != SIG_IGN) {
    resizeBefore.sa_handler(signalNumber);
  }
}

void Catch(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = NoteHangup;
  sigemptyset(&action.sa_mask);
  // One handler at a time, so that the count is never updated twice at once.
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  // No SA_RESTART: a call that blocks (a wait for another node's lock, a
  // write to a stalled line) returns early with EINTR, so the door sees the
  // hang-up at once instead of after the call.
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallHangupHandlers() {
  if (installed) return;
  installed = true;
  OpenWakeHandle();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // A file-size limit the board sets is a full disk to the door (error 61
  // through its error log), not a signal that kills it in the middle of a
  // write.
  sigaction(SIGXFSZ, &ignore, nullptr);
  Catch(SIGHUP);
  Catch(SIGTERM);
  // Ctrl-C at a console, or a board that stops its doors with SIGINT: an
  // orderly end as for SIGTERM, the drop file written back.
  Catch(SIGINT);
}

bool HangupSignalled() { return hangupCount != 0; }

int HangupSignalCount() { return static_cast<int>(hangupCount); }

void ForgetHangupSignals() { hangupCount = 0; }

void InstallResizeHandler() {
  if (resizeInstalled) return;
  resizeInstalled = true;
  OpenWakeHandle();
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  // Restarted: a resize is no reason for a blocking call to give up.
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &resizeBefore);
}

int ResizeSignalCount() { return static_cast<int>(resizeCount); }

int SignalWakeHandle() { return wakeHandle; }

void ClearSignalWake() {
  std::uint64_t count = 0;
  if (wakeHandle >= 0) static_cast<void>(read(wakeHandle, &count, sizeof count));
}

}  // namespace platform
