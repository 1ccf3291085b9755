// The probe for an ANSI terminal: the cursor-position request, the two-second
// waits, and what counts as an answer.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>

#include "doorkit/terminal_probe.h"
#include "support/door_fixture.h"

namespace {

// The fixture's wait, with a caller who types an answer (after the door has
// sent its request): one part of it at each wait.
class AnsweringWait final : public platform::EventWait {
 public:
  AnsweringWait(platform::EventWait& inner, testsupport::MemoryLine& line)
      : inner_(inner), line_(line) {}
  void AnswerWith(std::deque<std::string> parts) { parts_ = std::move(parts); }
  bool AllTyped() const { return parts_.empty(); }
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override {
    if (!parts_.empty()) {
      line_.Type(parts_.front());
      parts_.pop_front();
    }
    inner_.WaitOn(watched, timeout);
  }

 private:
  platform::EventWait& inner_;
  testsupport::MemoryLine& line_;
  std::deque<std::string> parts_;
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

// One pass of the door's key wait: the longest it sleeps before it looks.
constexpr double kOnePass = 0.1;

double Waited(const testsupport::StepWait& wait) {
  return std::chrono::duration<double>(wait.waited()).count();
}

TEST_F(ProbeTest, ACursorReportOnTheFirstRequestFindsAnsiAndEndsTheWait) {
  answering.AnswerWith({"\x1b[12;1R"});
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest);
  // The answer came in the first sleep; the door looked and went on.
  EXPECT_NEAR(Waited(wait), kOnePass, 0.002);
  EXPECT_EQ(line.ReadChar(), 0);
}

// A report that comes in pieces is read up to its final "R": nothing of it
// is left for the game to take as keys ("1", "2" and "R" are the game's).
TEST_F(ProbeTest, AReportInPiecesIsReadToItsEnd) {
  answering.AnswerWith({"\x1b[", "12;", "1R"});
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
  EXPECT_TRUE(answering.AllTyped());
  EXPECT_EQ(line.ReadChar(), 0);
  EXPECT_NEAR(Waited(wait), 3 * kOnePass, 0.002);
  EXPECT_EQ(CallerBytes(), kRequest);
}

// An answer with a "[" that never becomes a whole report still finds ANSI,
// once the two seconds have passed.
TEST_F(ProbeTest, ABracketWithoutAWholeReportFindsAnsiAfterTheWait) {
  answering.AnswerWith({"\x1b[12"});
  doorkit::ProbeTerminal(probing);
  EXPECT_TRUE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest);
  EXPECT_NEAR(Waited(wait), kTwoSecondsWaited, 0.002);
}

TEST_F(ProbeTest, NoAnswerCostsTwoRequestsAndFourSeconds) {
  doorkit::ProbeTerminal(probing);
  EXPECT_FALSE(probing.session.AnsiTerminal);
  EXPECT_EQ(CallerBytes(), kRequest + kRequest);
  EXPECT_NEAR(Waited(wait), 2 * kTwoSecondsWaited, 0.004);
}

TEST_F(ProbeTest, AnAnswerWithoutABracketIsNoAnsi) {
  answering.AnswerWith({"hello"});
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
