#include "platform/event_wait.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/signals.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// A long time-out: a wait that returns well before it was ended by its
// event, not by the time.
constexpr auto kLong = 120s;

struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      readEnd = fds[0];
      writeEnd = fds[1];
    }
  }
  ~Pipe() {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
  }
  void CloseWriteEnd() {
    close(writeEnd);
    writeEnd = -1;
  }
  int readEnd = -1;
  int writeEnd = -1;
};

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

class PollWaitTest : public ::testing::Test {
 public:
  // Waits on the three pipes (and a closed slot, -1) with the long time-out;
  // true when the wait ended well before the time-out.
  bool WaitEndsEarly() {
    std::vector<int> handles{-1, pipes_[0].readEnd, pipes_[1].readEnd, pipes_[2].readEnd};
    auto start = Steady::now();
    wait_.Wait(handles, kLong);
    return Steady::now() - start < kLong / 2;
  }

 protected:
  Pipe pipes_[3];
  PollWait wait_;
};

TEST_F(PollWaitTest, InputWaitingOnAnyOfTheDescriptorsEndsTheWait) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    ASSERT_EQ(write(pipes_[which].writeEnd, "x", 1), 1);
    EXPECT_TRUE(WaitEndsEarly());
    char c;
    ASSERT_EQ(read(pipes_[which].readEnd, &c, 1), 1);
  }
}

TEST_F(PollWaitTest, InputArrivingDuringTheWaitEndsIt) {
  std::thread writer([this] {
    std::this_thread::sleep_for(50ms);
    ssize_t n = write(pipes_[1].writeEnd, "x", 1);
    (void)n;
  });
  EXPECT_TRUE(WaitEndsEarly());
  writer.join();
  EXPECT_TRUE(Readable(pipes_[1].readEnd));
}

TEST_F(PollWaitTest, AHungUpDescriptorEndsTheWait) {
  pipes_[2].CloseWriteEnd();
  EXPECT_TRUE(WaitEndsEarly());
}

TEST_F(PollWaitTest, WithNothingToReadTheWaitReturnsAfterItsTimeOut) {
  std::vector<int> handles{pipes_[0].readEnd, -1, pipes_[1].readEnd};
  wait_.Wait(handles, 20ms);
  EXPECT_FALSE(Readable(pipes_[0].readEnd));
  EXPECT_FALSE(Readable(pipes_[1].readEnd));
}

TEST_F(PollWaitTest, OnlyClosedSlotsOrNoneJustWaitTheTimeOut) {
  std::vector<int> closed{-1, -7};
  wait_.Wait(closed, 10ms);
  wait_.Wait({}, 10ms);
  wait_.Wait(closed, -5ms);  // a time-out already passed returns at once
}

// Waiting to send: a pipe full to the brim keeps the wait sleeping; the far
// side reading makes room and ends it, and so does the far side going away.
TEST_F(PollWaitTest, WaitingToSendEndsWhenTheLineHasRoom) {
  Pipe& line = pipes_[0];
  auto waitToSendEndsEarly = [&] {
    const auto start = Steady::now();
    wait_.WaitToSend(line.writeEnd, kLong);
    return Steady::now() - start < kLong / 2;
  };
  EXPECT_TRUE(waitToSendEndsEarly()) << "an empty pipe has room";

  fcntl(line.writeEnd, F_SETFL, fcntl(line.writeEnd, F_GETFL) | O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(line.writeEnd, block.data(), block.size()) > 0) {
  }
  const auto start = Steady::now();
  wait_.WaitToSend(line.writeEnd, 50ms);
  EXPECT_GE(Steady::now() - start, 50ms) << "a full pipe has none";

  std::thread reader([&] {
    std::this_thread::sleep_for(50ms);
    fcntl(line.readEnd, F_SETFL, fcntl(line.readEnd, F_GETFL) | O_NONBLOCK);
    char buffer[65536];
    while (read(line.readEnd, buffer, sizeof buffer) > 0) {
    }
  });
  EXPECT_TRUE(waitToSendEndsEarly());
  reader.join();

  while (write(line.writeEnd, block.data(), block.size()) > 0) {
  }
  close(line.readEnd);
  line.readEnd = -1;
  EXPECT_TRUE(waitToSendEndsEarly()) << "the far side went away";
}

// A signal sent to the waiting thread again and again until the wait has
// ended, so that it does not matter whether the first one came before the
// wait began; true when the wait ended early.
bool SignalEndsTheWait(PollWaitTest& test, int signal) {
  std::atomic<bool> done{false};
  pthread_t waiter = pthread_self();
  std::thread sender([&] {
    while (!done) {
      pthread_kill(waiter, signal);
      std::this_thread::sleep_for(20ms);
    }
  });
  const bool early = test.WaitEndsEarly();
  done = true;
  sender.join();
  return early;
}

TEST_F(PollWaitTest, HangUpSignalEndsTheWait) {
  InstallHangupHandlers();
  ForgetHangupSignals();
  EXPECT_TRUE(SignalEndsTheWait(*this, SIGHUP));
  EXPECT_TRUE(HangupSignalled());
  ForgetHangupSignals();
}

// A hang-up that comes after the caller last looked and before the wait
// begins must not cost a whole pass: the wait ends at once. Only a new
// signal does that: the wait after it sleeps its time again.
TEST_F(PollWaitTest, AHangUpSignalJustBeforeTheWaitEndsItAtOnce) {
  InstallHangupHandlers();
  ForgetHangupSignals();
  PollWait wait;
  raise(SIGHUP);  // handled before the wait begins
  auto start = Steady::now();
  wait.Wait({}, kLong);
  EXPECT_LT(Steady::now() - start, kLong / 2);
  start = Steady::now();
  wait.Wait({}, 50ms);
  EXPECT_GE(Steady::now() - start, 50ms);
  ForgetHangupSignals();
}

// Each watched descriptor says what was found on it, and only that: the
// caller of the wait reads or writes only where something is.
TEST_F(PollWaitTest, EachDescriptorSaysWhatWasFoundOnIt) {
  ASSERT_EQ(write(pipes_[0].writeEnd, "x", 1), 1);
  Watched watched[] = {{.handle = pipes_[0].readEnd, .input = true},
                       {.handle = pipes_[1].readEnd, .input = true},
                       {.handle = pipes_[2].writeEnd, .room = true},
                       {.handle = -1, .input = true}};
  wait_.WaitOn(watched, kLong);
  EXPECT_TRUE(watched[0].hasInput);
  EXPECT_FALSE(watched[1].Found()) << "nothing waits in the second pipe";
  EXPECT_TRUE(watched[2].hasRoom);
  EXPECT_FALSE(watched[2].hasInput);
  EXPECT_FALSE(watched[3].Found());
}

// The two ends of a connection, as a socket pair or over TCP on the
// loopback.
struct Connection {
  explicit Connection(bool tcp) {
    if (!tcp) {
      int pair[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
        door = pair[0];
        caller = pair[1];
      }
      return;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    caller = socket(AF_INET, SOCK_STREAM, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        connect(caller, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      door = accept(listener, nullptr, nullptr);
    }
    close(listener);
  }
  ~Connection() {
    close(door);
    close(caller);
  }
  // The door's end takes nothing more: its buffers are full.
  void FillDoorsSending() const {
    fcntl(door, F_SETFL, fcntl(door, F_GETFL) | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(door, block.data(), block.size()) > 0) {
    }
  }
  int door = -1;
  int caller = -1;
};

class EndOfInput : public ::testing::TestWithParam<bool> {};

// The door waits for room on a connection whose caller reads nothing and
// has typed keys the door has not read: those keys do not wake the wait
// (it does not watch for input), the caller ending his sending does, and
// says so on the descriptor.
TEST_P(EndOfInput, EndsAWaitForRoomThoughKeysWaitUnread) {
  const Connection connection(GetParam());
  ASSERT_GE(connection.door, 0);
  ASSERT_EQ(write(connection.caller, "RRRR", 4), 4);
  connection.FillDoorsSending();
  PollWait wait;
  Watched watched[] = {{.handle = connection.door, .room = true}, {.handle = connection.door}};
  wait.WaitOn(watched, 50ms);
  EXPECT_FALSE(watched[0].Found() || watched[1].Found()) << "the unread keys woke the wait";
  std::thread caller([&] {
    std::this_thread::sleep_for(50ms);
    shutdown(connection.caller, SHUT_WR);
  });
  const auto start = Steady::now();
  wait.WaitOn(watched, kLong);
  EXPECT_LT(Steady::now() - start, kLong / 2);
  caller.join();
  EXPECT_TRUE(watched[1].inputEnded);
  EXPECT_FALSE(watched[0].hasRoom);
}

INSTANTIATE_TEST_SUITE_P(Connections, EndOfInput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Tcp" : "SocketPair");
                         });

// The sysop's terminal taking a new size wakes a wait at once, so that the
// door paints it again without waiting for a key.
TEST_F(PollWaitTest, AResizeSignalEndsTheWait) {
  InstallResizeHandler();
  const int before = ResizeSignalCount();
  EXPECT_TRUE(SignalEndsTheWait(*this, SIGWINCH));
  EXPECT_GT(ResizeSignalCount(), before);
}

}  // namespace
}  // namespace platform
