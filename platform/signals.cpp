#include "platform/signals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t hangupCount = 0;
bool installed = false;

// Notes a hang-up; the door acts on it at its next step.
void NoteHangup(int) {
  if (hangupCount < 1000000) hangupCount = hangupCount + 1;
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

}  // namespace platform
