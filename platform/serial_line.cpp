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

#include "platform/error.h"
#include "platform/signals.h"

namespace platform {

namespace {

using errc::kDeviceUnavailable;
constexpr int kSendWaitMilliseconds = 100;  // one bounded wait for room to send
constexpr int kDrainStepMilliseconds = 10;  // one bounded wait for the line to drain
constexpr int kFlushChunks = 64;            // reads of pending input per FlushInput

// The device of COM<port>: GATEWERKS_COM<port> when set, else /dev/ttyS<port-1>.
std::string DevicePath(int port) {
  std::string variable = "GATEWERKS_COM" + std::to_string(port);
  const char* named = std::getenv(variable.c_str());
  if (named != nullptr && *named != '\0') return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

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

}  // namespace

struct SerialLine::State {
  bool opened = false;
  bool fossil = false;
  bool sendingOff = false;  // port 0
  int inFd = -1;
  int outFd = -1;
  bool ownsFd = false;      // direct form: the kit opened the device
  int irq = 0;              // kept, unused
  InheritedDescriptors handedOver;  // what OpenInherited may take

  int termiosFd = -1;       // where the saved settings go back at close
  termios saved{};
  int savedInFlags = -1;    // FOSSIL form: the standard descriptors' flags
  int savedOutFlags = -1;
  bool carrierDetect = false;
  bool outIsTerminal = false;

  bool lost = false;        // the line was found down
  int lookahead = -1;       // the one character taken ahead, -1 when none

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

  // Carrier gone by signal, by an earlier finding or by the modem line.
  bool CarrierGone() const {
    if (HangupSignalled() || lost) return true;
    return carrierDetect && !CarrierDetectOn();
  }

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

  // Waits (bounded) for room to send; false when the line went down.
  bool WaitWritable() {
    pollfd p{outFd, POLLOUT, 0};
    int ready = poll(&p, 1, kSendWaitMilliseconds);
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    return !CarrierGone();
  }

  // Writes the whole text; false when the line went down on the way.
  bool WriteAll(std::string_view text) {
    while (!text.empty()) {
      ssize_t n = write(outFd, text.data(), text.size());
      if (n > 0) {
        text.remove_prefix(static_cast<size_t>(n));
        if (CarrierGone()) return false;
      } else if (n == 0 || WouldBlock(errno)) {
        if (!WaitWritable()) return false;
      } else {
        return false;  // EPIPE, EIO, ECONNRESET: the far side is gone
      }
    }
    return true;
  }

  // Waits until a terminal has sent what is queued; false when carrier went.
  bool Drain() {
    for (;;) {
      int queued = 0;
      if (ioctl(outFd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
      if (CarrierGone()) return false;
      poll(nullptr, 0, kDrainStepMilliseconds);
    }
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
  std::string path = DevicePath(port);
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
    carrierDetect = !(saved.c_cflag & CLOCAL) && HasModemLines(inFd);
  }
  outIsTerminal = isatty(outFd) != 0;
}

void SerialLine::State::Release() {
  if (termiosFd >= 0) {
    termios back = saved;
    if (ownsFd) back.c_cflag &= ~HUPCL;
    tcsetattr(termiosFd, TCSANOW, &back);
  }
  if (savedOutFlags >= 0) fcntl(outFd, F_SETFL, savedOutFlags);
  if (savedInFlags >= 0) fcntl(inFd, F_SETFL, savedInFlags);
  if (ownsFd) close(inFd);
  opened = fossil = sendingOff = ownsFd = false;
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

void SerialLine::OpenPort(int port, int& irqOrAnswer, int flowControl, bool fossil) {
  ClosePort();
  InstallHangupHandlers();
  if (port < 0) throw RuntimeError(errc::kIllegalFunctionCall);
  if (!fossil) {
    state_->irq = irqOrAnswer;
    state_->OpenDirect(port, flowControl);
    return;
  }
  if (!IsOpenDescriptor(STDIN_FILENO) || !IsOpenDescriptor(STDOUT_FILENO)) {
    irqOrAnswer = 0;  // no driver
    return;
  }
  irqOrAnswer = kFossilSignature;
  state_->OpenFossil(port);
}

void SerialLine::OpenInherited(int handle) {
  ClosePort();
  InstallHangupHandlers();
  const std::string named = "handle " + std::to_string(handle);
  switch (state_->handedOver.KindOf(handle)) {
    case DescriptorKind::kNotHandedOver:
      throw RuntimeError(kDeviceUnavailable, 0, named + " was not open when the program started");
    case DescriptorKind::kOther:
      throw RuntimeError(kDeviceUnavailable, 0, named + " is not a socket or a terminal");
    case DescriptorKind::kSocket:
    case DescriptorKind::kTerminal: break;
  }
  state_->OpenHandedOver(handle, handle);
}

void SerialLine::ClosePort() {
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

int SerialLine::CharsWaiting() {
  state_->TakeAhead();
  return state_->lookahead >= 0 ? 1 : 0;
}

int SerialLine::ReadChar() {
  State& s = *state_;
  s.TakeAhead();
  int c = s.lookahead;
  s.lookahead = -1;
  return c < 0 ? 0 : c;
}

int SerialLine::CarrierLost() {
  State& s = *state_;
  if (!s.opened) return 0;
  if (s.CarrierGone()) return 1;
  if (s.inFd >= 0 && ShowsHangup(s.inFd)) s.NoteLoss();
  return s.lost ? 1 : 0;
}

void SerialLine::SendText(std::string_view text) {
  State& s = *state_;
  if (!s.opened || s.sendingOff || s.outFd < 0 || text.empty()) return;
  if (s.CarrierGone() || !s.WriteAll(text) || (s.outIsTerminal && !s.Drain())) {
    s.NoteLoss();
  }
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

}  // namespace platform
