#include "platform/event_wait.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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
 protected:
  // Waits on the three pipes (and a closed slot, -1) with the long time-out;
  // true when the wait ended well before the time-out.
  bool WaitEndsEarly() {
    std::vector<int> handles{-1, pipes_[0].readEnd, pipes_[1].readEnd, pipes_[2].readEnd};
    auto start = Steady::now();
    wait_.Wait(handles, kLong);
    return Steady::now() - start < kLong / 2;
  }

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

TEST_F(PollWaitTest, HangUpSignalEndsTheWait) {
  InstallHangupHandlers();
  ForgetHangupSignals();
  // The signal is sent again and again until the wait has ended, so that it
  // does not matter whether the first one came before the wait began.
  std::atomic<bool> done{false};
  pthread_t waiter = pthread_self();
  std::thread sender([&] {
    while (!done) {
      pthread_kill(waiter, SIGHUP);
      std::this_thread::sleep_for(20ms);
    }
  });
  EXPECT_TRUE(WaitEndsEarly());
  done = true;
  sender.join();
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

}  // namespace
}  // namespace platform
