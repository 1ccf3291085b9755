#include "platform/serial_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/file_lock.h"
#include "platform/signals.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

std::string AllByteValues() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// Reads `count` characters through the line, waiting on its handle between
// them; gives up after `limit`.
std::string ReadFromLine(SerialLine& line, size_t count, std::chrono::milliseconds limit = 5000ms) {
  PollWait wait;
  std::string got;
  auto end = Steady::now() + limit;
  while (got.size() < count && Steady::now() < end) {
    if (line.CharsWaiting()) {
      got.push_back(static_cast<char>(line.ReadChar()));
      continue;
    }
    int handle = line.WaitHandle();
    wait.Wait(std::span<const int>(&handle, 1), 50ms);
  }
  return got;
}

// Hands text to the line and writes it out, waiting for room between
// writes as the door's waits do, until it is all sent or the line is down.
void SendAll(SerialLine& line, std::string_view text) {
  line.SendText(text);
  PollWait wait;
  for (Unsent unsent = line.WriteQueued(); unsent.bytes > 0; unsent = line.WriteQueued()) {
    if (unsent.waitHandle >= 0) {
      wait.WaitToSend(unsent.waitHandle, 100ms);
    } else {
      wait.Wait({}, 10ms);
    }
  }
}

// Reads from the caller's side until `count` bytes came, the side ended or
// `limit` passed.
std::string ReadFromFd(int fd, size_t count, std::chrono::milliseconds limit = 5000ms) {
  std::string got;
  auto end = Steady::now() + limit;
  while (got.size() < count && Steady::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

void WriteToFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      FAIL() << "write to the line failed";
    } else {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

// True when the caller's side sees its line hung up: a hang-up, the end of
// the data or EIO (call only when no data is pending).
bool SeesHangup(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & POLLHUP) return true;
  char c;
  ssize_t n = read(fd, &c, 1);
  return n == 0 || (n < 0 && errno == EIO);
}

// Failure messages go to standard error while a test has put the caller's
// connection on standard output.
class FailuresToStandardError : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::string text = std::string(result.file_name() ? result.file_name() : "?") + ":" +
                       std::to_string(result.line_number()) + ": " + result.message() + "\n";
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
  }
};

// Puts other descriptors on standard input and output for a test, as a BBS
// does for a door, and puts the test's own back afterwards.
class StandardIoSwap {
 public:
  StandardIoSwap(int in, int out) {
    std::fflush(stdout);
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    ::testing::UnitTest::GetInstance()->listeners().Append(listener_);
  }
  ~StandardIoSwap() {
    ::testing::UnitTest::GetInstance()->listeners().Release(listener_);
    delete listener_;
    std::fflush(stdout);
    dup2(savedIn_, STDIN_FILENO);
    dup2(savedOut_, STDOUT_FILENO);
    close(savedIn_);
    close(savedOut_);
  }

 private:
  int savedIn_;
  int savedOut_;
  FailuresToStandardError* listener_ = new FailuresToStandardError;
};

// Sets a terminal to the cooked mode a BBS may leave: line editing, echo,
// CR to LF, output processing, signals, XON/XOFF, hang-up on close, 2400 bps.
void MakeCooked(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  tio.c_iflag |= ICRNL | IXON;
  tio.c_oflag |= OPOST | ONLCR;
  tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tio.c_cflag |= HUPCL;
  cfsetispeed(&tio, B2400);
  cfsetospeed(&tio, B2400);
  tcsetattr(fd, TCSANOW, &tio);
}

termios SettingsOf(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  return tio;
}

// ---------------------------------------------------------------------------
// Behaviour shared by every form of the line: the caller's side is the
// master of a pseudo-terminal (direct form), or a socket, two pipes or a
// pseudo-terminal handed over on standard input and output (FOSSIL form).

enum class Form { kDirectPty, kFossilSocket, kFossilPipes, kFossilPty, kInheritedSocket };

std::string FormName(const ::testing::TestParamInfo<Form>& info) {
  switch (info.param) {
    case Form::kDirectPty: return "DirectPseudoTerminal";
    case Form::kFossilSocket: return "FossilSocket";
    case Form::kFossilPipes: return "FossilPipes";
    case Form::kFossilPty: return "FossilPseudoTerminal";
    case Form::kInheritedSocket: return "InheritedSocket";
  }
  return "?";
}

class LineForms : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    switch (GetParam()) {
      case Form::kDirectPty:
        pty_.emplace();
        setenv("GATEWERKS_COM1", pty_->slaveName().c_str(), 1);
        MakeCooked(ProbeSlave());
        toLine_ = fromLine_ = pty_->master();
        break;
      case Form::kFossilSocket: {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        toLine_ = fromLine_ = pair[0];
        swap_ = std::make_unique<StandardIoSwap>(pair[1], pair[1]);
        close(pair[1]);
        break;
      }
      case Form::kFossilPipes: {
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        toLine_ = in[1];
        fromLine_ = out[0];
        swap_ = std::make_unique<StandardIoSwap>(in[0], out[1]);
        close(in[0]);
        close(out[1]);
        break;
      }
      case Form::kFossilPty: {
        pty_.emplace();
        int slave = ProbeSlave();
        MakeCooked(slave);
        toLine_ = fromLine_ = pty_->master();
        swap_ = std::make_unique<StandardIoSwap>(slave, slave);
        break;
      }
      case Form::kInheritedSocket:
        ASSERT_GE(boardsPair_.board, 0);
        toLine_ = fromLine_ = boardsPair_.caller;
        inherited_ = boardsPair_.board;
        break;
    }
    Open();
  }

  void TearDown() override {
    line_.ClosePort();
    swap_.reset();
    HangUp();
    if (probe_ >= 0) close(probe_);
    if (inherited_ >= 0) close(inherited_);
    unsetenv("GATEWERKS_COM1");
    ForgetHangupSignals();
  }

  bool Fossil() const { return GetParam() != Form::kDirectPty; }

  void Open() {
    if (GetParam() == Form::kInheritedSocket) {
      line_.OpenInherited(inherited_);
      ASSERT_TRUE(line_.IsOpen());
      return;
    }
    // RTS/CTS only: with XON/XOFF the terminal takes 17 and 19 as flow control.
    const int answer = line_.OpenPort(1, 4, kFlowRtsCts, Fossil());
    // The FOSSIL form answers; the direct form asks no driver.
    EXPECT_EQ(answer, Fossil() ? kFossilSignature : 0);
    ASSERT_TRUE(line_.IsOpen());
  }

  // A descriptor of the pseudo-terminal's slave that leaves its settings alone.
  int ProbeSlave() {
    probe_ = open(pty_->slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    return probe_;
  }

  // The caller hangs up.
  void HangUp() {
    if (pty_) {
      pty_->CloseMaster();
    } else {
      if (toLine_ >= 0) close(toLine_);
      if (fromLine_ >= 0 && fromLine_ != toLine_) close(fromLine_);
    }
    toLine_ = fromLine_ = -1;
  }

  // The inherited form's connection: made before the line, so that the
  // line finds it among the descriptors handed over.
  struct BoardsPair {
    int caller = -1;
    int board = -1;
  };
  static BoardsPair MakeBoardsPair(Form form) {
    int pair[2];
    if (form != Form::kInheritedSocket || socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return {};
    return {pair[0], pair[1]};
  }
  BoardsPair boardsPair_ = MakeBoardsPair(GetParam());
  SerialLine line_{InheritedDescriptors::OpenNow()};
  std::optional<testsupport::PtyPair> pty_;
  std::unique_ptr<StandardIoSwap> swap_;
  int toLine_ = -1;    // the caller writes here
  int fromLine_ = -1;  // and reads here
  int probe_ = -1;
  int inherited_ = -1;  // the board's connection the door inherited
};

TEST_P(LineForms, EveryByteValuePassesUnchangedBothWays) {
  const std::string bytes = AllByteValues();
  WriteToFd(toLine_, bytes);
  EXPECT_EQ(ReadFromLine(line_, bytes.size()), bytes);

  SendAll(line_, bytes);
  EXPECT_EQ(ReadFromFd(fromLine_, bytes.size()), bytes);
  // Nothing more comes either way (no echo, no added CR).
  EXPECT_EQ(ReadFromFd(fromLine_, 1, 100ms), "");
  EXPECT_EQ(line_.CharsWaiting(), 0);
}

TEST_P(LineForms, ReadingAnEmptyLineGivesZeroAtOnce) {
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_EQ(line_.ReadChar(), 0);
  EXPECT_EQ(line_.CarrierLost(), 0);

  WriteToFd(toLine_, "Q");
  EXPECT_EQ(ReadFromLine(line_, 1), "Q");
  EXPECT_EQ(line_.ReadChar(), 0);
}

TEST_P(LineForms, CallerHangingUpIsCarrierLoss) {
  line_.ArmCarrierEvent(true);
  EXPECT_EQ(line_.CarrierLost(), 0);
  EXPECT_FALSE(line_.CarrierEventPending());

  HangUp();
  EXPECT_NE(line_.CarrierLost(), 0);
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_TRUE(line_.CarrierEventPending());

  line_.ClearCarrierEvent();
  EXPECT_FALSE(line_.CarrierEventPending());
  EXPECT_NE(line_.CarrierLost(), 0);  // the loss itself stays
}

TEST_P(LineForms, LossIsFoundByReadingAlone) {
  line_.ArmCarrierEvent(true);
  HangUp();
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_TRUE(line_.CarrierEventPending());
  EXPECT_NE(line_.CarrierLost(), 0);
}

TEST_P(LineForms, SendingStopsWhenTheCallerHangsUpMidway) {
  line_.ArmCarrierEvent(true);
  // The caller takes a little of a long text, then hangs up; the text is far
  // larger than any buffer on the way, so the send is still going on.
  std::thread caller([this] {
    ReadFromFd(fromLine_, 1000);
    HangUp();
  });
  SendAll(line_, std::string(4 * 1024 * 1024, 'x'));
  caller.join();
  EXPECT_TRUE(line_.CarrierEventPending());
  EXPECT_NE(line_.CarrierLost(), 0);
}

TEST_P(LineForms, SendingAfterTheLossReturnsAndRaisesTheEvent) {
  HangUp();
  line_.ArmCarrierEvent(true);
  SendAll(line_, "Hello");
  EXPECT_TRUE(line_.CarrierEventPending());
}

TEST_P(LineForms, EventIsSeenOnlyWhileArmed) {
  HangUp();
  line_.ArmCarrierEvent(false);
  SendAll(line_, "Hello");
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_FALSE(line_.CarrierEventPending());
  line_.ArmCarrierEvent(true);
  EXPECT_TRUE(line_.CarrierEventPending());
}

TEST_P(LineForms, ClosingAndOpeningAgainKeepsTheCallerOnline) {
  SendAll(line_, "before");
  EXPECT_EQ(ReadFromFd(fromLine_, 6), "before");

  line_.ClosePort();
  EXPECT_FALSE(line_.IsOpen());
  EXPECT_EQ(line_.CarrierLost(), 0);
  EXPECT_FALSE(SeesHangup(fromLine_));

  Open();
  EXPECT_EQ(line_.CarrierLost(), 0);
  WriteToFd(toLine_, "k");
  EXPECT_EQ(ReadFromLine(line_, 1), "k");
  SendAll(line_, "after");
  EXPECT_EQ(ReadFromFd(fromLine_, 5), "after");
  EXPECT_FALSE(SeesHangup(fromLine_));
}

TEST_P(LineForms, TextWaitsInTheKitUntilWritten) {
  line_.SendText("abc");
  line_.SendText("def");
  EXPECT_EQ(line_.QueuedBytes(), 6u);
  EXPECT_EQ(ReadFromFd(fromLine_, 1, 100ms), "");
  const Unsent unsent = line_.WriteQueued();
  EXPECT_EQ(unsent.bytes, 0u);
  EXPECT_EQ(unsent.waitHandle, -1);
  EXPECT_EQ(line_.QueuedBytes(), 0u);
  EXPECT_EQ(ReadFromFd(fromLine_, 6), "abcdef");
}

// A caller who reads nothing (a dead link, a full window): the line takes
// what fits and the writer goes on at once, told where to wait for room;
// given up, the line drops its text and counts as lost.
TEST_P(LineForms, ALineThatTakesNothingNeverBlocksTheWriter) {
  line_.ArmCarrierEvent(true);
  const std::size_t text = 8 * 1024 * 1024;  // far more than any buffer on the way
  line_.SendText(std::string(text, 'x'));
  const Unsent unsent = line_.WriteQueued();
  EXPECT_GT(unsent.bytes, 0u);
  EXPECT_LT(unsent.bytes, text);
  EXPECT_GE(unsent.waitHandle, 0);
  EXPECT_EQ(line_.CarrierLost(), 0);
  EXPECT_FALSE(line_.CarrierEventPending());

  line_.GiveUpSending();
  EXPECT_EQ(line_.QueuedBytes(), 0u);
  EXPECT_NE(line_.CarrierLost(), 0);
  EXPECT_TRUE(line_.CarrierEventPending());
  line_.SendText("more");
  EXPECT_EQ(line_.QueuedBytes(), 0u);
  EXPECT_EQ(line_.WriteQueued().bytes, 0u);
}

// Before the door works on files it shares with other nodes (and may wait
// for them), what it has shown goes out.
TEST_P(LineForms, QueuedTextGoesOutWhenAFileLockIsTaken) {
  line_.SendText("shown");
  EXPECT_EQ(ReadFromFd(fromLine_, 5, 100ms), "");
  const testsupport::TempDir dir;
  { FileLock lock(dir.File("QLEXOR.LCK")); }
  EXPECT_EQ(line_.QueuedBytes(), 0u);
  EXPECT_EQ(ReadFromFd(fromLine_, 5), "shown");
}

TEST_P(LineForms, FlushInputDropsWhatCameSoFar) {
  WriteToFd(toLine_, "abc");
  ASSERT_EQ(ReadFromLine(line_, 1), "a");
  // Let "b" and "c" arrive on the door's side before they are dropped.
  int handle = line_.WaitHandle();
  pollfd p{handle, POLLIN, 0};
  poll(&p, 1, 2000);
  line_.FlushInput();
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_EQ(line_.CarrierLost(), 0);

  WriteToFd(toLine_, "d");
  EXPECT_EQ(ReadFromLine(line_, 1), "d");
}

TEST_P(LineForms, HangUpSignalsAreCarrierLoss) {
  for (int signalNumber : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    line_.ArmCarrierEvent(true);
    line_.ClearCarrierEvent();
    ASSERT_EQ(line_.CarrierLost(), 0);

    raise(signalNumber);
    EXPECT_NE(line_.CarrierLost(), 0);
    EXPECT_TRUE(line_.CarrierEventPending());
    SendAll(line_, "lost");
    EXPECT_EQ(ReadFromFd(fromLine_, 4, 100ms), "");
    line_.ClearCarrierEvent();
    EXPECT_FALSE(line_.CarrierEventPending());
    EXPECT_NE(line_.CarrierLost(), 0);

    ForgetHangupSignals();
    line_.ClosePort();
    Open();
  }
}

INSTANTIATE_TEST_SUITE_P(SerialLine, LineForms,
                         ::testing::Values(Form::kDirectPty, Form::kFossilSocket,
                                           Form::kFossilPipes, Form::kFossilPty,
                                           Form::kInheritedSocket),
                         FormName);

// A connection the board handed over by its descriptor stays the board's:
// open with its flags as they were after the port is closed, and a
// descriptor that is not open is no line.
TEST(InheritedLine, ClosingLeavesTheBoardsDescriptorAsItWas) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int flags = fcntl(pair[1], F_GETFL);
  SerialLine line(InheritedDescriptors::OpenNow());
  line.OpenInherited(pair[1]);
  EXPECT_EQ(line.WaitHandle(), pair[1]);
  line.SendText("hi");
  line.ClosePort();
  EXPECT_EQ(fcntl(pair[1], F_GETFL), flags);
  EXPECT_EQ(ReadFromFd(pair[0], 2), "hi");
  close(pair[0]);
  close(pair[1]);
  try {
    line.OpenInherited(pair[1]);
    ADD_FAILURE() << "a closed descriptor was opened";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), 68);
  }
  EXPECT_FALSE(line.IsOpen());
}

// A handle that was not handed over, or is no connection, is refused with
// error 68 before anything is done to it, the handle and what it is named
// for the log: a socket that listens, one never connected, one of
// datagrams carry no caller.
TEST(InheritedLine, OnlyAConnectionOrTerminalTheProgramWasStartedWithIsTaken) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int pipeFlags = fcntl(pipeEnds[0], F_GETFL);
  const int listening = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  const int unconnected = socket(AF_INET, SOCK_STREAM, 0);
  const int datagram = socket(AF_INET, SOCK_DGRAM, 0);
  SerialLine line(InheritedDescriptors::OpenNow());
  const int own = dup(pair[1]);  // the program's own, opened after it started
  struct Case {
    int handle;
    std::string detail;
  };
  const auto named = [](int handle) { return "handle " + std::to_string(handle); };
  const Case cases[] = {
      {own, named(own) + " was not open when the program started"},
      {pipeEnds[0], named(pipeEnds[0]) + " is not a socket or a terminal"},
      {listening, named(listening) + " is a listening socket, not a connection"},
      {unconnected, named(unconnected) + " is a socket with no connection"},
      {datagram, named(datagram) + " is a datagram socket, not a stream connection"},
  };
  for (const Case& c : cases) {
    try {
      line.OpenInherited(c.handle);
      ADD_FAILURE() << "handle " << c.handle << " was taken";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), 68);
      EXPECT_EQ(error.detail(), c.detail);
    }
    EXPECT_FALSE(line.IsOpen());
  }
  EXPECT_EQ(fcntl(pipeEnds[0], F_GETFL), pipeFlags) << "the refused descriptor is left alone";
  for (int fd : {pair[0], pair[1], pipeEnds[0], pipeEnds[1], own, listening, unconnected, datagram}) {
    close(fd);
  }
}

// ---------------------------------------------------------------------------
// The direct form on a pseudo-terminal: the line's settings.

class DirectLine : public ::testing::Test {
 protected:
  DirectLine() {
    setenv("GATEWERKS_COM1", pty_.slaveName().c_str(), 1);
    probe_ = open(pty_.slaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    MakeCooked(probe_);
  }
  ~DirectLine() override {
    line_.ClosePort();
    close(probe_);
    unsetenv("GATEWERKS_COM1");
  }

  testsupport::PtyPair pty_;
  SerialLine line_;
  int probe_ = -1;
};

TEST_F(DirectLine, OpeningMakesTheLineRawKeepsItsSpeedAndNeverHangsUp) {
  line_.OpenPort(1, 4, kFlowRtsCts, false);
  termios tio = SettingsOf(probe_);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_iflag & (ICRNL | ISTRIP | IXON), 0u);
  EXPECT_EQ(tio.c_cflag & HUPCL, 0u);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B2400));
}

TEST_F(DirectLine, ClosingPutsBackTheBbsSettingsExceptHangUpOnClose) {
  line_.OpenPort(1, 4, 3, false);
  line_.ClosePort();
  termios tio = SettingsOf(probe_);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  EXPECT_EQ(tio.c_oflag & (OPOST | ONLCR), static_cast<tcflag_t>(OPOST | ONLCR));
  EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), static_cast<tcflag_t>(ICRNL | IXON));
  EXPECT_EQ(tio.c_cflag & HUPCL, 0u);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
}

// Something on the board put the line back in cooked mode: renewing the
// port makes it raw again, keeps it open and keeps the BBS's speed.
TEST_F(DirectLine, RenewingPutsTheLinesSettingsBackAndKeepsItOpen) {
  line_.OpenPort(1, 4, kFlowRtsCts, false);
  const int handle = line_.WaitHandle();
  MakeCooked(probe_);
  line_.RenewPort();
  termios tio = SettingsOf(probe_);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(tio.c_cflag & HUPCL, 0u);
  EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
  EXPECT_EQ(line_.WaitHandle(), handle);
  pty_.Send("k");
  EXPECT_EQ(ReadFromLine(line_, 1), "k");
  SendAll(line_, "on");
  EXPECT_EQ(pty_.ReadAvailable(100ms), "on");
  // Closing still gives the board back the settings it left.
  line_.ClosePort();
  EXPECT_NE(SettingsOf(probe_).c_lflag & ICANON, 0u);
}

TEST_F(DirectLine, FlowControlIsSetAsAsked) {
  struct Case {
    int flowControl;
    bool xonXoff;
    bool rtsCts;
  };
  const Case cases[] = {
      {0, false, false},
      {kFlowXonXoff, true, false},
      {kFlowRtsCts, false, true},
      {kFlowXonXoff + kFlowRtsCts, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flowControl);
    line_.OpenPort(1, 4, c.flowControl, false);
    termios tio = SettingsOf(probe_);
    EXPECT_EQ((tio.c_iflag & IXON) != 0, c.xonXoff);
    EXPECT_EQ((tio.c_iflag & IXOFF) != 0, c.xonXoff);
    EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rtsCts);
    line_.ClosePort();
  }
}

TEST_F(DirectLine, PortZeroOpensNothingAndSendsNothing) {
  EXPECT_EQ(line_.OpenPort(0, 7, 3, false), 0);  // the direct form asks no driver
  EXPECT_TRUE(line_.IsOpen());
  EXPECT_EQ(line_.WaitHandle(), -1);
  SendAll(line_, "Hello");
  EXPECT_EQ(pty_.ReadAvailable(100ms), "");
  pty_.Send("x");
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_EQ(line_.ReadChar(), 0);
  EXPECT_EQ(line_.CarrierLost(), 0);
  // The slave's settings are untouched.
  EXPECT_NE(SettingsOf(probe_).c_lflag & ICANON, 0u);
}

TEST_F(DirectLine, ClosedLineDoesNothingAndHasCarrier) {
  EXPECT_FALSE(line_.IsOpen());
  EXPECT_EQ(line_.CarrierLost(), 0);
  EXPECT_EQ(line_.WaitHandle(), -1);
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_EQ(line_.ReadChar(), 0);
  SendAll(line_, "Hello");
  line_.FlushInput();
  line_.ClosePort();
  EXPECT_EQ(pty_.ReadAvailable(100ms), "");
}

TEST(DirectLineErrors, UnusableDevicesRaiseTheirErrorNumbers) {
  struct Case {
    const char* device;  // GATEWERKS_COM<port>, or nullptr for the default name
    int port;
    int code;
  };
  const Case cases[] = {
      {"/nonexistent/ttyQ0", 1, 68},  // no such device: "Device unavailable"
      {"/dev/null", 1, 68},           // not a serial line
      {nullptr, 200, 68},             // /dev/ttyS199 does not exist
      {nullptr, -1, 5},               // "Illegal Function Call"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    std::string variable = "GATEWERKS_COM" + std::to_string(c.port);
    if (c.device) setenv(variable.c_str(), c.device, 1);
    SerialLine line;
    try {
      line.OpenPort(c.port, 4, 3, false);
      ADD_FAILURE() << "opened";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
    EXPECT_FALSE(line.IsOpen());
    unsetenv(variable.c_str());
  }
}

// ---------------------------------------------------------------------------
// The FOSSIL form: the standard descriptors.

class FossilLine : public ::testing::Test {
 protected:
  FossilLine() {
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair_);
    swap_ = std::make_unique<StandardIoSwap>(pair_[1], pair_[1]);
  }
  ~FossilLine() override {
    line_.ClosePort();
    swap_.reset();
    close(pair_[0]);
    close(pair_[1]);
    ForgetHangupSignals();
  }

  int pair_[2] = {-1, -1};
  std::unique_ptr<StandardIoSwap> swap_;
  SerialLine line_;
};

TEST_F(FossilLine, NoAnswerWhenAStandardDescriptorIsClosed) {
  for (int closed : {STDIN_FILENO, STDOUT_FILENO}) {
    SCOPED_TRACE(closed);
    close(closed);
    EXPECT_NE(line_.OpenPort(1, 0, 3, true), kFossilSignature);
    EXPECT_FALSE(line_.IsOpen());
    EXPECT_EQ(line_.CarrierLost(), 0);
    dup2(pair_[1], closed);
  }
}

TEST_F(FossilLine, ClosingLeavesTheStandardDescriptorsAsTheyWere) {
  int inFlags = fcntl(STDIN_FILENO, F_GETFL);
  int outFlags = fcntl(STDOUT_FILENO, F_GETFL);
  ASSERT_EQ(inFlags & O_NONBLOCK, 0);
  line_.OpenPort(1, 0, 3, true);
  line_.SendText("x");
  line_.ClosePort();
  EXPECT_GE(fcntl(STDIN_FILENO, F_GETFD), 0);
  EXPECT_GE(fcntl(STDOUT_FILENO, F_GETFD), 0);
  EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFL), inFlags);
  EXPECT_EQ(fcntl(STDOUT_FILENO, F_GETFL), outFlags);
  EXPECT_EQ(ReadFromFd(pair_[0], 1), "x");
}

TEST_F(FossilLine, CallerEndingItsInputIsCarrierLoss) {
  line_.OpenPort(1, 0, 3, true);
  line_.ArmCarrierEvent(true);
  shutdown(pair_[0], SHUT_WR);
  EXPECT_NE(line_.CarrierLost(), 0);
  EXPECT_EQ(line_.CharsWaiting(), 0);
  EXPECT_TRUE(line_.CarrierEventPending());
}

// A board's local logon (port 0) still has the person on standard I/O.
TEST_F(FossilLine, PortZeroIsStillStandardIo) {
  EXPECT_EQ(line_.OpenPort(0, 0, 3, true), kFossilSignature);
  EXPECT_EQ(line_.WaitHandle(), STDIN_FILENO);
  SendAll(line_, "Hello");
  EXPECT_EQ(ReadFromFd(pair_[0], 5), "Hello");
}

// A board's pseudo-terminal, left cooked, handed over on standard input
// and output.
class FossilTerminal : public ::testing::Test {
 protected:
  FossilTerminal() { MakeCooked(slave_); }
  ~FossilTerminal() override { close(slave_); }

  // Runs `body` with the port open in the FOSSIL form on the terminal; the
  // port is closed after it.
  template <typename Body>
  void WithPortOpen(Body body) {
    StandardIoSwap swap(slave_, slave_);
    EXPECT_EQ(line_.OpenPort(1, 0, 3, true), kFossilSignature);
    body();
    line_.ClosePort();
  }

  testsupport::PtyPair pty_;
  int slave_ = open(pty_.slaveName().c_str(), O_RDWR | O_NOCTTY);
  SerialLine line_;
};

// A program of the board's turned echo on and made standard input blocking
// again: renewing puts both back, and reads still never block.
TEST_F(FossilTerminal, RenewingPutsBackRawModeAndNonBlockingReads) {
  WithPortOpen([&] {
    MakeCooked(STDIN_FILENO);
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) & ~O_NONBLOCK);
    line_.RenewPort();
    EXPECT_EQ(SettingsOf(slave_).c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_NE(fcntl(STDIN_FILENO, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(line_.ReadChar(), 0);
  });
  EXPECT_NE(SettingsOf(slave_).c_lflag & ECHO, 0u);
}

TEST_F(FossilTerminal, StandardInputTerminalIsRawWhileOpenAndCookedAfter) {
  WithPortOpen([&] {
    termios open = SettingsOf(slave_);
    EXPECT_EQ(open.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(open.c_oflag & OPOST, 0u);
    EXPECT_EQ(open.c_iflag & (ICRNL | IXON), 0u);
  });
  termios closed = SettingsOf(slave_);
  EXPECT_EQ(closed.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  EXPECT_EQ(closed.c_oflag & OPOST, static_cast<tcflag_t>(OPOST));
  EXPECT_EQ(closed.c_iflag & (ICRNL | IXON), static_cast<tcflag_t>(ICRNL | IXON));
}

}  // namespace
}  // namespace platform
