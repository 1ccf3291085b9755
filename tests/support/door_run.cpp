#include "support/door_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_run.h"

namespace testsupport {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Debian's faketime package puts its library here.
constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

VtermScreen::Input InputOf(const DoorRunOptions& options) {
  // The sysop's terminal reads UTF-8; a caller's terminal gets CP437 bytes
  // unless it is one of today's UTF-8 terminals.
  return options.line == DoorLine::kSysopTerminal || options.callerUtf8
             ? VtermScreen::Input::kUtf8
             : VtermScreen::Input::kBytes;
}

// The door's clock at its start in faketime's words: from fakeTime, running
// or standing still, or the real time.
std::string ClockWords(const DoorRunOptions& options) {
  if (options.fakeTime.empty()) return "+0";
  return (options.clockStopped ? "" : "@") + options.fakeTime;
}

// A terminal as a board hands it over when it does not bother: line editing,
// echo, signal keys and output processing on.
void MakeCooked(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  tio.c_iflag |= ICRNL | IXON;
  tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tio.c_oflag |= OPOST | ONLCR;
  tcsetattr(fd, TCSANOW, &tio);
}

void OnStandardIo(int fd) {
  dup2(fd, STDIN_FILENO);
  dup2(fd, STDOUT_FILENO);
  if (fd > STDERR_FILENO) close(fd);
}

// A pseudo-terminal's slave, cooked, on standard input and output, as the
// controlling terminal: the sysop's terminal, or a caller's handed over.
void TerminalOnStandardIo(const std::string& slaveName) {
  const int fd = open(slaveName.c_str(), O_RDWR);
  ioctl(fd, TIOCSCTTY, 0);
  MakeCooked(fd);
  OnStandardIo(fd);
}

// Standard input and output that lead nowhere; what the door prints goes to
// the log.
void NothingOnStandardIo(int log) {
  OnStandardIo(open("/dev/null", O_RDWR));
  dup2(log, STDOUT_FILENO);
}

void SetBuffer(int fd, int option, int bytes) {
  if (bytes > 0) setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof bytes);
}

// A socket of the kind the board handed over by mistake, at the handle.
void PutHandedSocket(HandedSocket handed, int handle) {
  if (handed == HandedSocket::kConnection) return;
  const int fd = socket(AF_INET, handed == HandedSocket::kDatagram ? SOCK_DGRAM : SOCK_STREAM, 0);
  if (handed == HandedSocket::kListening) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) _exit(121);
  }
  dup2(fd, handle);
  close(fd);
}

void SetLimit(int resource, long long value) {
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  if (setrlimit(resource, &limit) != 0) _exit(121);
}

}  // namespace

DoorRun::DoorRun(DoorRunOptions options)
    : options_(std::move(options)), screen_(25, 80, InputOf(options_)) {
  logPath_ = options_.directory + "/.door-run.log";
  clockPath_ = options_.directory + "/.door-run.clock";
  if (options_.movableClock) SetClock(ClockWords(options_));
  callerFd_ = pty_.master();
  if (options_.line == DoorLine::kStandardSocket || options_.line == DoorLine::kInheritedSocket) {
    OpenSockets();
  }
  if (options_.unprivileged && geteuid() == 0) CopyProgramForNobody();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) RunChild();
  if (childEnd_ >= 0) close(childEnd_);
}

DoorRun::~DoorRun() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (callerFd_ >= 0 && callerFd_ != pty_.master()) close(callerFd_);
  unlink(logPath_.c_str());
  unlink(clockPath_.c_str());
}

// The caller's end and the door's end of the line: a socket pair, or a TCP
// connection on the loopback; the buffers set before connecting, so that
// TCP sizes its window by them.
void DoorRun::OpenSockets() {
  int pair[2];
  if (options_.tcp) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    pair[0] = socket(AF_INET, SOCK_STREAM, 0);
    SetBuffer(pair[0], SO_RCVBUF, options_.receiveBuffer);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(pair[0], reinterpret_cast<sockaddr*>(&address), length) != 0) {
      throw std::runtime_error("loopback TCP connection");
    }
    pair[1] = accept(listener, nullptr, nullptr);
    close(listener);
  } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    throw std::runtime_error("socketpair");
  } else {
    SetBuffer(pair[0], SO_RCVBUF, options_.receiveBuffer);
  }
  callerFd_ = pair[0];
  childEnd_ = pair[1];
  SetBuffer(childEnd_, SO_SNDBUF, options_.sendBuffer);
  fcntl(callerFd_, F_SETFL, fcntl(callerFd_, F_GETFL) | O_NONBLOCK);
}

// Nobody cannot enter a build kept under a private directory (root's home,
// a checkout made in `mktemp -d`): the program goes into a directory open
// to everyone, as an installed program is.
void DoorRun::CopyProgramForNobody() {
  const std::string program = ProgramPath();
  programCopy_ = std::make_unique<TempDir>();
  OpenToEveryone(programCopy_->path());
  const std::string copy = ProgramPath();
  std::filesystem::copy_file(program, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
}

std::string DoorRun::ProgramPath() const {
  if (programCopy_) return programCopy_->File(std::filesystem::path(options_.program).filename());
  return options_.program.starts_with('/') ? options_.program
                                           : std::string(QL_BINARY_DIR) + "/" + options_.program;
}

void DoorRun::StopClockAt(const std::string& time) { SetClock(time); }

// The fake clock reads the file at every call, so new words take effect at
// once; they replace the old in one step, so the door never reads half.
void DoorRun::SetClock(const std::string& words) {
  const std::string next = clockPath_ + ".next";
  std::ofstream(next, std::ios::trunc) << words << "\n";
  std::rename(next.c_str(), clockPath_.c_str());
}

void DoorRun::RunChild() {
  setsid();
  const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(log, STDERR_FILENO);
  switch (options_.line) {
    case DoorLine::kSerialPort:
      setenv("GATEWERKS_COM1", pty_.slaveName().c_str(), 1);
      if (options_.sysopTerminal) {
        TerminalOnStandardIo(sysopPty_.slaveName());
      } else {
        NothingOnStandardIo(log);
      }
      break;
    case DoorLine::kInheritedSocket:
      close(callerFd_);
      if (options_.sysopTerminal) {
        TerminalOnStandardIo(sysopPty_.slaveName());
      } else {
        NothingOnStandardIo(log);
      }
      dup2(childEnd_, options_.inheritedHandle);
      PutHandedSocket(options_.handed, options_.inheritedHandle);
      break;
    case DoorLine::kStandardSocket:
      close(callerFd_);
      OnStandardIo(childEnd_);
      break;
    case DoorLine::kStandardCooked:
    case DoorLine::kSysopTerminal:
      TerminalOnStandardIo(pty_.slaveName());
      break;
  }
  // Nothing of the test's is left open in the door: a line the test closes
  // must be gone for the door too.
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    if (options_.line != DoorLine::kInheritedSocket || fd != options_.inheritedHandle) close(fd);
  }
  if (chdir(options_.directory.c_str()) != 0) _exit(120);
  if (options_.term.empty()) {
    unsetenv("TERM");
  } else {
    setenv("TERM", options_.term.c_str(), 1);
  }
  if (options_.fileSizeLimit >= 0) SetLimit(RLIMIT_FSIZE, options_.fileSizeLimit);
  if (options_.descriptorLimit >= 0) SetLimit(RLIMIT_NOFILE, options_.descriptorLimit);
  if (options_.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    _exit(122);
  }
  for (const auto& [name, value] : options_.environment) setenv(name.c_str(), value.c_str(), 1);
  // The fake clock is preloaded into the door itself (not run through the
  // faketime wrapper, which would stand between the test and the door's
  // process): it starts at the given time and runs.
  if (options_.movableClock) {
    setenv("LD_PRELOAD", kFakeTimeLibrary, 1);
    setenv("FAKETIME_TIMESTAMP_FILE", clockPath_.c_str(), 1);
    setenv("FAKETIME_NO_CACHE", "1", 1);
  } else if (!options_.fakeTime.empty()) {
    setenv("LD_PRELOAD", kFakeTimeLibrary, 1);
    setenv("FAKETIME", ClockWords(options_).c_str(), 1);
  }
  const std::string program = ProgramPath();
  std::vector<std::string> words = options_.launcher;
  words.push_back(program);
  words.insert(words.end(), options_.arguments.begin(), options_.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(121);
}

// A telnet client shows none of the commands: IAC and what follows it are
// taken out, a doubled IAC is byte 255, a subnegotiation runs to IAC SE.
std::string DoorRun::WithoutTelnetCommands(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (telnetState_) {
      case 0:
        if (b == 255) telnetState_ = 1; else shown += c;
        break;
      case 1:
        if (b == 255) { shown += c; telnetState_ = 0; }
        else if (b >= 251 && b <= 254) telnetState_ = 2;
        else if (b == 250) telnetState_ = 3;
        else telnetState_ = 0;
        break;
      case 2: telnetState_ = 0; break;
      case 3: if (b == 255) telnetState_ = 4; break;
      case 4: telnetState_ = b == 240 ? 0 : 3; break;
    }
  }
  return shown;
}

void DoorRun::Take(const std::string& raw) {
  if (raw.empty()) return;
  const std::string bytes = options_.telnetClient ? WithoutTelnetCommands(raw) : raw;
  bytes_ += bytes;
  screen_.Feed(bytes);
  const std::string answers = screen_.TakeAnswers();
  if (options_.answersProbe && !answers.empty()) {
    Answer(answers);
    if (options_.readsOnlyTheProbe) reading_ = false;
  }
}

void DoorRun::Answer(const std::string& answers) {
  if (options_.answerDelay.count() == 0 && !options_.answerInPieces) return Send(answers);
  const auto due = SteadyClock::now() + options_.answerDelay;
  const std::size_t bracket = answers.find('[');
  if (options_.answerInPieces && bracket != std::string::npos) {
    dueAnswers_.push_back({due, answers.substr(0, bracket + 1)});
    dueAnswers_.push_back({due + options_.answerDelay, answers.substr(bracket + 1)});
  } else {
    dueAnswers_.push_back({due, answers});
  }
}

void DoorRun::SendDueAnswers() {
  while (!dueAnswers_.empty() && dueAnswers_.front().due <= SteadyClock::now()) {
    Send(dueAnswers_.front().bytes);
    dueAnswers_.pop_front();
  }
}

std::chrono::milliseconds DoorRun::UntilNextAnswer(std::chrono::milliseconds most) const {
  if (dueAnswers_.empty()) return most;
  const auto until = std::chrono::ceil<std::chrono::milliseconds>(dueAnswers_.front().due - SteadyClock::now());
  return std::clamp(until, 0ms, most);
}

void DoorRun::Send(std::string_view bytes) {
  while (!bytes.empty() && callerFd_ >= 0) {
    const ssize_t n = write(callerFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;  // the door is gone
    } else {
      pollfd p{callerFd_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

void DoorRun::PumpSysop() {
  if (options_.sysopTerminal) sysopScreen_.Feed(sysopPty_.ReadAvailable(std::chrono::milliseconds(0),
                                                                        std::chrono::milliseconds(20)));
}

void DoorRun::Pump(std::chrono::milliseconds wait) {
  PumpSysop();
  SendDueAnswers();
  if (callerFd_ < 0) return;
  pollfd p{callerFd_, static_cast<short>(reading_ ? POLLIN : 0), 0};
  const int ready = poll(&p, 1, static_cast<int>(UntilNextAnswer(wait).count()));
  SendDueAnswers();
  if (ready <= 0 || !(p.revents & POLLIN)) return;
  char buffer[8192];
  while (reading_) {
    const ssize_t n = read(callerFd_, buffer, sizeof buffer);
    if (n <= 0) return;
    Take(std::string(buffer, static_cast<std::size_t>(n)));
  }
}

bool DoorRun::WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit) {
  if (!WaitUntil(ready, limit)) return false;
  Settle();
  return true;
}

bool DoorRun::WaitUntil(const std::function<bool()>& ready, std::chrono::seconds limit) {
  const auto end = SteadyClock::now() + limit;
  while (SteadyClock::now() < end) {
    Pump(50ms);
    if (ready()) return true;
  }
  return false;
}

bool DoorRun::WaitForText(int row, const std::string& text) {
  return WaitFor([&] { return screen_.RowText(row).find(text) != std::string::npos; });
}

void DoorRun::Settle(std::chrono::milliseconds quiet) {
  const std::size_t before = bytes_.size();
  const auto end = SteadyClock::now() + 3s;
  for (std::size_t seen = before; SteadyClock::now() < end;) {
    Pump(quiet);
    if (bytes_.size() == seen) return;
    seen = bytes_.size();
  }
}

// A telnet client sends Enter as CR NUL and doubles byte 255.
void DoorRun::Press(const std::string& keys) {
  if (!options_.telnetClient) return Send(keys);
  std::string sent;
  for (char c : keys) {
    sent += c;
    if (c == '\r') sent += '\0';
    if (static_cast<unsigned char>(c) == 255) sent += c;
  }
  Send(sent);
}

int DoorRun::Exit(std::chrono::seconds limit) {
  const auto end = SteadyClock::now() + limit;
  int status = 0;
  while (SteadyClock::now() < end) {
    Pump(50ms);
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      Settle(100ms);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  return -2;
}

void DoorRun::HangUp() {
  if (callerFd_ != pty_.master()) {
    close(callerFd_);
  } else {
    pty_.CloseMaster();
  }
  callerFd_ = -1;
}

void DoorRun::ShutDownSending() {
  if (callerFd_ >= 0) shutdown(callerFd_, SHUT_WR);
}

void DoorRun::Signal(int signal) { kill(pid_, signal); }

std::size_t DoorRun::Unread() const {
  int unread = 0;
  if (callerFd_ < 0 || ioctl(callerFd_, FIONREAD, &unread) != 0) return 0;
  return static_cast<std::size_t>(unread);
}

bool DoorRun::LineCooked() const {
  termios tio{};
  if (tcgetattr(pty_.master(), &tio) != 0) return false;
  return (tio.c_lflag & (ECHO | ICANON)) != 0;
}

std::string DoorRun::Log() const {
  std::ifstream in(logPath_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double DoorRun::CpuSeconds() const {
  // The scheduler's own count, in nanoseconds (/proc/<pid>/stat counts ticks
  // of 10 ms, too coarse for one screen).
  std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds / 1e9;
}

char DoorRun::Letter(int row, int column) const {
  const char32_t c = screen_.CellText(row, column);
  return c < 128 ? static_cast<char>(c) : '?';
}

std::string DoorRun::Cells(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) text += Letter(row, column);
  return text;
}

}  // namespace testsupport
