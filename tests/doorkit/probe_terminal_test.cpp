// The probe for an ANSI terminal: the cursor-position request, the two-second
// waits, and what counts as an answer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "doorkit/startup.h"
#include "support/door_fixture.h"

namespace {

// The fixture's wait, with a caller who types an answer at the first wait
// (after the door has sent its request).
class AnsweringWait final : public platform::EventWait {
 public:
  AnsweringWait(platform::EventWait& inner, testsupport::MemoryLine& line)
      : inner_(inner), line_(line) {}
  void AnswerWith(std::string answer) { answer_ = std::move(answer); }
  void Wait(std::span<const int> handles, std::chrono::milliseconds timeout) override {
    if (!answer_.empty()) {
      line_.Type(answer_);
      answer_.clear();
    }
    inner_.Wait(handles, timeout);
  }

 private:
  platform::EventWait& inner_;
  testsupport::MemoryLine& line_;
  std::string answer_;
};

class ProbeTest : public testsupport::DoorFixture {
 protected:
  ProbeTest() {
    SetFlags(false, false, true, true);
    probing.session = door.session;
  }
  AnsweringWait answering{wait, line};
  doorkit::Door probing{doorkit::DoorServices{console, line, clock, answering}};
};

const std::string kRequest = "\x1b[6n";

// Two seconds by the PC timer: 36 ticks of 1/18.2 second.
constexpr double kTwoSecondsWaited = 2 * 18 / 18.2;

TEST_F(ProbeTest, ACursorReportOnTheFirstRequestFindsAnsi) {
  answering.AnswerWith("\x1b[12;1R");
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest);
  const double waited = std::chrono::duration<double>(wait.waited()).count();
  EXPECT_NEAR(waited, kTwoSecondsWaited, 0.002);
  // The rest of the report is discarded.
  EXPECT_EQ(line.ReadChar(), 0);
}

TEST_F(ProbeTest, NoAnswerCostsTwoRequestsAndFourSeconds) {
  doorkit::ProbeTerminal(probing);
  EXPECT_FALSE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest + kRequest);
  const double waited = std::chrono::duration<double>(wait.waited()).count();
  EXPECT_NEAR(waited, 2 * kTwoSecondsWaited, 0.004);
}

TEST_F(ProbeTest, AnAnswerWithoutABracketIsNoAnsi) {
  answering.AnswerWith("hello");
  doorkit::ProbeTerminal(probing);
  EXPECT_FALSE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest + kRequest);
}

TEST_F(ProbeTest, WhatCameBeforeTheRequestIsDiscarded) {
  SendCallerBytes("[[[");
  doorkit::ProbeTerminal(probing);
  EXPECT_FALSE(probing.session.AnsiTerminal);
}

TEST_F(ProbeTest, NoAnswerKeepsTheDropFilesAnsi) {
  probing.session.AnsiTerminal = true;
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
}

TEST_F(ProbeTest, ALocalSessionIsAnsiWithoutARequest) {
  probing.session.LocalMode = true;
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), "");
  EXPECT_EQ(wait.waited().count(), 0);
}

}  // namespace
