#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/signals.h"

namespace platform {

std::string SerialDevicePath(int port) {
  std::string variable = "GATEWERKS_COM" + std::to_string(port);
  const char* named = std::getenv(variable.c_str());
  if (named != nullptr && *named != '\0') return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

namespace {

using errc::kDeviceUnavailable;
constexpr int kFlushChunks = 64;            // reads of pending input per FlushInput

// The error number for a device that cannot be opened.
int OpenErrorCode(int err) {
  switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case EIO: return kDeviceUnavailable;
    default: return ErrorCodeForErrno(err);
  }
}

// Raw mode: bytes pass unchanged both ways, no signals, no echo. Speed, data
// bits, parity and CLOCAL stay as they are.
void MakeRaw(termios& tio) {
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CREAD;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
}

// Flow control exactly as asked.
void SetFlowControl(termios& tio, int flowControl) {
  if (flowControl & kFlowRtsCts) {
    tio.c_cflag |= CRTSCTS;
  } else {
    tio.c_cflag &= ~CRTSCTS;
  }
  if (flowControl & kFlowXonXoff) tio.c_iflag |= IXON | IXOFF;
}

bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) >= 0; }

// True when the device reports its modem lines (a pseudo-terminal does not).
bool HasModemLines(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0;
}

// True when the descriptor shows a hang-up or an error without being read.
bool ShowsHangup(int fd) {
  pollfd p{fd, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  return (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

// The lines open in this process (a door has one).
std::vector<SerialLine*>& OpenLines() {
  static std::vector<SerialLine*> lines;
  return lines;
}

// Every opening closes the port first, which takes the line off the list.
void NoteOpen(SerialLine* line) { OpenLines().push_back(line); }

void NoteClosed(SerialLine* line) { std::erase(OpenLines(), line); }

// True when a terminal's settings differ from those the kit gave it in
// anything the kit set.
bool SettingsChanged(const termios& now, const termios& applied) {
  return now.c_iflag != applied.c_iflag || now.c_oflag != applied.c_oflag ||
         now.c_cflag != applied.c_cflag || now.c_lflag != applied.c_lflag ||
         now.c_cc[VMIN] != applied.c_cc[VMIN] || now.c_cc[VTIME] != applied.c_cc[VTIME];
}

// Sets O_NONBLOCK on a descriptor where it is not set.
void KeepNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

struct SerialLine::State {
  bool opened = false;
  bool fossil = false;
  bool sendingOff = false;  // port 0
  int inFd = -1;
  int outFd = -1;
  bool ownsFd = false;      // direct form: the kit opened the device
  InheritedDescriptors handedOver;  // what OpenInherited may take

  int termiosFd = -1;       // where the saved settings go back at close
  termios saved{};
  termios applied{};        // the settings the kit gave the line
  int savedInFlags = -1;    // FOSSIL form: the standard descriptors' flags
  int savedOutFlags = -1;
  bool carrierDetect = false;
  bool outIsTerminal = false;

  bool lost = false;        // the line was found down
  int lookahead = -1;       // the one character taken ahead, -1 when none
  std::string queued;       // the transmit buffer
  std::size_t written = 0;  // of it, already written
  bool inDriver = false;    // written bytes a terminal's driver may still hold

  bool armed = false;
  bool raised = false;
  int signalsSeen = 0;

  // Notes the loss of carrier and raises the event.
  void NoteLoss() {
    lost = true;
    raised = true;
  }

  // True while the modem's carrier-detect line is on.
  bool CarrierDetectOn() const {
    int bits = 0;
    if (ioctl(inFd, TIOCMGET, &bits) != 0) return true;
    return (bits & TIOCM_CAR) != 0;
  }

  // Carrier gone by signal or by an earlier finding (no system call).
  bool KnownGone() const { return HangupSignalled() || lost; }

  // Carrier gone by signal, by an earlier finding or by the modem line.
  bool CarrierGone() const { return KnownGone() || (carrierDetect && !CarrierDetectOn()); }

  // Takes one received character ahead when there is one; notes the end of
  // the line.
  void TakeAhead() {
    if (inFd < 0 || lookahead >= 0) return;
    unsigned char c = 0;
    ssize_t n = read(inFd, &c, 1);
    if (n == 1) {
      lookahead = c;
    } else if (n == 0 || !WouldBlock(errno)) {
      NoteLoss();
    }
  }

  // Reads away everything pending on the line now (bounded).
  void DiscardPending() {
    char scratch[4096];
    for (int i = 0; i < kFlushChunks; ++i) {
      ssize_t n = read(inFd, scratch, sizeof scratch);
      if (n > 0) continue;
      if (n == 0 || (n < 0 && !WouldBlock(errno))) NoteLoss();
      if (n < 0 && errno == EINTR) continue;
      return;
    }
  }

  std::size_t Queued() const { return queued.size() - written; }

  void DropQueued() {
    queued.clear();
    written = 0;
  }

  // Writes queued text until it is all out or the line takes no more now;
  // a line that went down is noted and what is queued dropped.
  void WriteSome() {
    while (Queued() > 0) {
      const ssize_t n = write(outFd, queued.data() + written, Queued());
      if (n > 0) {
        written += static_cast<std::size_t>(n);
        inDriver = outIsTerminal;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n == 0 || WouldBlock(errno)) {
        return;
      } else {
        // EPIPE, EIO, ECONNRESET: the far side is gone.
        NoteLoss();
        DropQueued();
        return;
      }
    }
    DropQueued();
  }

  // Bytes a terminal's driver still holds of what was written; 0 elsewhere,
  // and without asking once it has been found empty.
  std::size_t InDriver() {
    int held = 0;
    if (!inDriver || ioctl(outFd, TIOCOUTQ, &held) != 0 || held <= 0) {
      inDriver = false;
      return 0;
    }
    return static_cast<std::size_t>(held);
  }

  // The settings the kit gave the line, applied again where changed.
  void Reapply() {
    termios now{};
    if (termiosFd >= 0 && tcgetattr(termiosFd, &now) == 0 && SettingsChanged(now, applied)) {
      tcsetattr(termiosFd, TCSANOW, &applied);
    }
    if (inFd >= 0) KeepNonBlocking(inFd);
    if (outFd >= 0 && outFd != inFd) KeepNonBlocking(outFd);
  }

  void OpenDirect(int port, int flowControl);
  void OpenFossil(int port);
  void OpenHandedOver(int in, int out);
  void Release();
};

void SerialLine::State::OpenDirect(int port, int flowControl) {
  opened = true;
  if (port == 0) {
    sendingOff = true;
    return;
  }
  std::string path = SerialDevicePath(port);
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    opened = false;
    throw RuntimeError(OpenErrorCode(err));
  }
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {  // not a terminal: no serial line there
    close(fd);
    opened = false;
    throw RuntimeError(kDeviceUnavailable);
  }
  saved = tio;
  MakeRaw(tio);
  SetFlowControl(tio, flowControl);
  tio.c_cflag &= ~HUPCL;
  tcsetattr(fd, TCSANOW, &tio);
  tcgetattr(fd, &applied);  // as the driver took them
  inFd = outFd = termiosFd = fd;
  ownsFd = true;
  outIsTerminal = true;
  carrierDetect = !(saved.c_cflag & CLOCAL) && HasModemLines(fd);
}

// The port number does not matter here: standard I/O is the caller's line
// even when the drop file names port 0, as a board's local logon does.
void SerialLine::State::OpenFossil(int /*port*/) { OpenHandedOver(STDIN_FILENO, STDOUT_FILENO); }

// A connection the board opened and handed over: made non-blocking (and raw
// when it is a terminal) while the port is open, never closed by the kit.
void SerialLine::State::OpenHandedOver(int in, int out) {
  opened = true;
  fossil = true;
  inFd = in;
  outFd = out;
  savedInFlags = fcntl(inFd, F_GETFL);
  savedOutFlags = fcntl(outFd, F_GETFL);
  fcntl(inFd, F_SETFL, savedInFlags | O_NONBLOCK);
  fcntl(outFd, F_SETFL, savedOutFlags | O_NONBLOCK);
  termios tio{};
  if (tcgetattr(inFd, &tio) == 0) {
    saved = tio;
    termiosFd = inFd;
    MakeRaw(tio);
    tcsetattr(inFd, TCSANOW, &tio);
    tcgetattr(inFd, &applied);  // as the driver took them
    carrierDetect = !(saved.c_cflag & CLOCAL) && HasModemLines(inFd);
  }
  outIsTerminal = isatty(outFd) != 0;
}

void SerialLine::State::Release() {
  // What is still queued gets one try, without waiting: the door has waited
  // for the line as long as it would before it closes the port.
  if (!CarrierGone()) WriteSome();
  DropQueued();
  if (termiosFd >= 0) {
    termios back = saved;
    if (ownsFd) back.c_cflag &= ~HUPCL;
    tcsetattr(termiosFd, TCSANOW, &back);
  }
  if (savedOutFlags >= 0) fcntl(outFd, F_SETFL, savedOutFlags);
  if (savedInFlags >= 0) fcntl(inFd, F_SETFL, savedInFlags);
  if (ownsFd) close(inFd);
  opened = fossil = sendingOff = ownsFd = inDriver = false;
  inFd = outFd = termiosFd = -1;
  savedInFlags = savedOutFlags = -1;
  carrierDetect = outIsTerminal = lost = false;
  lookahead = -1;
}

SerialLine::SerialLine() : state_(new State) {}

SerialLine::SerialLine(InheritedDescriptors handedOver) : state_(new State) {
  state_->handedOver = std::move(handedOver);
}

SerialLine::~SerialLine() {
  ClosePort();
  delete state_;
}

int SerialLine::OpenPort(int port, int /*irq*/, int flowControl, bool fossil) {
  ClosePort();
  InstallHangupHandlers();
  if (port < 0) throw RuntimeError(errc::kIllegalFunctionCall);
  if (!fossil) {
    state_->OpenDirect(port, flowControl);
    NoteOpen(this);
    return 0;
  }
  if (!IsOpenDescriptor(STDIN_FILENO) || !IsOpenDescriptor(STDOUT_FILENO)) return 0;  // no driver
  state_->OpenFossil(port);
  NoteOpen(this);
  return kFossilSignature;
}

void SerialLine::OpenInherited(int handle) {
  ClosePort();
  InstallHangupHandlers();
  const std::string named = "handle " + std::to_string(handle);
  if (const char* fault = WhyNoCaller(state_->handedOver.KindOf(handle))) {
    throw RuntimeError(kDeviceUnavailable, 0, named + fault);
  }
  state_->OpenHandedOver(handle, handle);
  NoteOpen(this);
}

void SerialLine::ClosePort() {
  NoteClosed(this);
  if (state_->opened) state_->Release();
}

bool SerialLine::IsOpen() const { return state_->opened; }

void SerialLine::FlushInput() {
  State& s = *state_;
  s.lookahead = -1;
  if (s.inFd < 0) return;
  if (s.termiosFd == s.inFd) tcflush(s.inFd, TCIFLUSH);
  s.DiscardPending();
}

bool SerialLine::CharsWaiting() {
  state_->TakeAhead();
  return state_->lookahead >= 0;
}

int SerialLine::ReadChar() {
  State& s = *state_;
  s.TakeAhead();
  int c = s.lookahead;
  s.lookahead = -1;
  return c < 0 ? 0 : c;
}

bool SerialLine::CarrierLost() {
  State& s = *state_;
  if (!s.opened) return false;
  if (s.CarrierGone()) return true;
  if (s.inFd >= 0 && ShowsHangup(s.inFd)) s.NoteLoss();
  return s.lost;
}

void SerialLine::SendText(std::string_view text) {
  State& s = *state_;
  if (!s.opened || s.sendingOff || s.outFd < 0 || text.empty()) return;
  if (s.KnownGone()) {
    s.NoteLoss();
    return;
  }
  s.queued.append(text);
}

std::size_t SerialLine::QueuedBytes() const { return state_->Queued(); }

Unsent SerialLine::WriteQueued() {
  State& s = *state_;
  if (!s.opened || s.outFd < 0) return {};
  if (s.CarrierGone()) {
    if (s.Queued() > 0) s.NoteLoss();
    s.DropQueued();
    return {};
  }
  s.WriteSome();
  if (s.lost) return {};
  if (s.Queued() > 0) return {s.Queued(), s.outFd};
  return {s.InDriver(), -1};
}

void SerialLine::GiveUpSending() {
  State& s = *state_;
  if (!s.opened) return;
  s.DropQueued();
  if (s.outIsTerminal && s.outFd >= 0) tcflush(s.outFd, TCOFLUSH);
  s.NoteLoss();
}

void SerialLine::RenewPort() {
  if (state_->opened) state_->Reapply();
}

void SerialLine::ArmCarrierEvent(bool armed) { state_->armed = armed; }

bool SerialLine::CarrierEventPending() const {
  const State& s = *state_;
  return s.armed && (s.raised || HangupSignalCount() > s.signalsSeen);
}

void SerialLine::ClearCarrierEvent() {
  state_->raised = false;
  state_->signalsSeen = HangupSignalCount();
}

int SerialLine::WaitHandle() const { return state_->opened ? state_->inFd : -1; }

void WriteQueuedOnOpenLines() {
  for (SerialLine* line : OpenLines()) {
    if (line->QueuedBytes() > 0) line->WriteQueued();
  }
}

}  // namespace platform
