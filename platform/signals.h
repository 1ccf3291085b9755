// How a BBS hangs a door up: SIGHUP or SIGTERM (and SIGINT, Ctrl-C, alike). Both are noted in a flag
// that the caller's line reports as a loss of carrier, so that the door
// ends through its orderly exit (drop file written back) at its next step.
// SIGPIPE is ignored: a broken connection shows as EPIPE on the write.
#pragma once

namespace platform {

// Installs the handlers (once; later calls do nothing). The handlers restart
// interrupted calls, except the event wait's ppoll(), which returns early so
// that a waiting program sees the hang-up at once.
void InstallHangupHandlers();

// True once SIGHUP or SIGTERM has come; it stays true.
bool HangupSignalled();

// How many hang-up signals have come so far (lets an event be cleared while
// the loss itself stays noted).
int HangupSignalCount();

// Forgets the signals that came (for tests that send one on purpose).
void ForgetHangupSignals();

}  // namespace platform
