// How a BBS hangs a door up: SIGHUP or SIGTERM (and SIGINT, Ctrl-C, alike). Both are noted in a flag
// that the caller's line reports as a loss of carrier, so that the door
// ends through its orderly exit (drop file written back) at its next step.
// SIGPIPE is ignored: a broken connection shows as EPIPE on the write.
// SIGXFSZ is ignored: a file-size limit shows as EFBIG, a full disk.
//
// A signal the door acts on also makes the wake handle readable, so that
// the event wait, which watches it, ends at once, even when the signal
// came just before the wait began: no signal mask is changed around the
// wait, and the wait may sleep as long as it likes.
#pragma once

#include <exception>

namespace platform {

// Installs the handlers (once; later calls do nothing). The handlers do not
// restart interrupted calls: a blocking call (poll, a lock wait) returns
// early with EINTR, so that a waiting door sees the hang-up at once. Every
// call of this layer that can block goes on after EINTR unless the hang-up
// is what it waited through (FileLock gives up, see file_lock.h).
void InstallHangupHandlers();

// True once SIGHUP or SIGTERM has come; it stays true.
bool HangupSignalled();

// How many hang-up signals have come so far (lets an event be cleared while
// the loss itself stays noted).
int HangupSignalCount();

// Forgets the signals that came (for tests that send one on purpose).
void ForgetHangupSignals();

// SIGWINCH, the sysop's terminal taking a new size, is counted too, and
// passed on to the handler that was there before (the terminal library's).
void InstallResizeHandler();
int ResizeSignalCount();

// The descriptor that becomes readable when one of the signals above comes;
// -1 before a handler is installed, or when the process is held to so few
// descriptors that it keeps them for its files (a wait must then look
// again after a short while).
int SignalWakeHandle();
// Empties the wake handle once a wait has found it readable.
void ClearSignalWake();

// Thrown by a wait that a hang-up signal ended (another node's lock, the
// editor's key): no fault, but the end of what waited. The door program
// turns it into the session's end by loss of carrier (game::RunDoorProgram);
// the editor ends without writing.
class HangupWhileWaiting : public std::exception {
 public:
  const char* what() const noexcept override { return "hung up while waiting"; }
};

}  // namespace platform
