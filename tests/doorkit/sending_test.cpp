// Text to the caller leaves at the door's waits: what the door shows
// between two waits goes out in one write, a slow caller is waited for, and
// a caller who takes nothing holds the door only until a limit of the
// session has passed.
#include "doorkit/sending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "doorkit/waits.h"
#include "platform/clock.h"
#include "support/input_fixture.h"

namespace {

class SendingTest : public testsupport::InputFixture {
 protected:
  static std::int32_t Seconds(int hour, int minute, int second) {
    return hour * 3600 + minute * 60 + second;
  }
  double ClockSeconds() const { return platform::ExactSecondsSinceMidnight(clock.Now()); }
};

TEST_F(SendingTest, WhatTheDoorShowsBetweenTwoWaitsLeavesInOneWrite) {
  line.ReadNoMoreThan(1 << 20);
  doorkit::ShowText(door.screen, {.text = "AB", .foreground = 7, .row = 1, .column = 1});
  doorkit::ShowText(door.screen, {.text = "C", .foreground = 1, .row = 2, .column = 5});
  doorkit::NewLines(door.screen, 1);
  EXPECT_EQ(line.Writes(), 0);
  EXPECT_EQ(CallerBytes(), "");
  doorkit::Delay(door.keys, 1);
  EXPECT_EQ(line.Writes(), 1);
  EXPECT_EQ(CallerBytes(), "\x1b[1;1f\x1b[0;37;40mAB\x1b[0m\x1b[2;5f\x1b[0;34;40mC\x1b[0m\r\n");
  // The delay counts from when the text has gone.
  EXPECT_NEAR(ClockSeconds(), Seconds(12, 0, 0) + 18 / 18.2, 0.002);
}

// A caller who reads a byte at a time is waited for however long it takes,
// even past the idle limit: the line is moving.
TEST_F(SendingTest, ALineThatKeepsTakingIsWaitedFor) {
  door.input.LastKeySeconds = Seconds(11, 50, 0);  // ten minutes idle
  line.ReadNoMoreThan(1);
  const std::string text(300, 'x');
  doorkit::SendToCaller(door.output, text);
  EXPECT_TRUE(doorkit::DrainCallersLine(door.output));
  EXPECT_EQ(CallerBytes(), text);
  EXPECT_EQ(line.CarrierLost(), 0);
}

// However much the door shows while the caller reads slowly, no more than a
// transmit buffer's worth waits unsent, and it all arrives in order.
TEST_F(SendingTest, ASlowReaderKeepsTheQueueShort) {
  line.ReadNoMoreThan(1000);
  std::string all;
  for (int i = 0; i < 100; ++i) {
    const std::string text = std::to_string(i) + std::string(500, 'a' + i % 26);
    all += text;
    doorkit::SendToCaller(door.output, text);
    EXPECT_LE(line.Unwritten().size(), 8192u);
  }
  EXPECT_TRUE(doorkit::DrainCallersLine(door.output));
  EXPECT_EQ(CallerBytes(), all);
}

struct StallCase {
  const char* name;
  int timeLeft;          // minutes the caller has
  int endHour, endMinute, endSecond;  // the first second past a limit
};

class StalledLine : public SendingTest, public ::testing::WithParamInterface<StallCase> {};

// A caller who reads nothing while the door waits for a key: the idle limit
// and the caller's time keep counting, and the first to pass ends the door
// as a loss of carrier does (the board's file back, no farewell).
TEST_P(StalledLine, EndsTheDoorAtTheFirstLimitAsALossOfCarrier) {
  const StallCase& c = GetParam();
  door.session.TimeLeftAtEntry = static_cast<std::int16_t>(c.timeLeft);
  door.session.TimeLeftMinutes = static_cast<std::int16_t>(c.timeLeft);
  line.ReadNoMoreThan(0);
  const std::optional<doorkit::SessionEnd> end =
      doorkit::ReadInput(door.screen, door.keys, {.maxLength = 1, .returnAtMax = true}).Ends();
  ASSERT_EQ(end, doorkit::SessionEnd::kCarrierLost);
  doorkit::EndSession(door, *end);
  EXPECT_EQ(RowText(10, 20, 35), "Carrier lost ...");
  const double limit = Seconds(c.endHour, c.endMinute, c.endSecond);
  EXPECT_GE(ClockSeconds(), limit);
  EXPECT_LT(ClockSeconds(), limit + 1);
  EXPECT_EQ(CallerBytes(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, StalledLine,
    ::testing::Values(
        // Idle more than 300 seconds from 12:00:00.
        StallCase{"IdleLimit", 60, 12, 5, 1},
        // Three minutes from 12:00: one is left at 12:02:00.
        StallCase{"TimeLimit", 3, 12, 2, 0}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// The fixture's wait, with a caller who starts reading again once the
// clock has moved `after`.
class ReaderComesBack final : public platform::EventWait {
 public:
  ReaderComesBack(testsupport::StepWait& inner, testsupport::MemoryLine& line,
                  std::chrono::milliseconds after)
      : inner_(inner), line_(line), after_(after) {}
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override {
    inner_.WaitOn(watched, timeout);
    Look();
  }

 private:
  void Look() {
    if (inner_.waited() >= after_) line_.ReadNoMoreThan(1 << 20);
  }
  testsupport::StepWait& inner_;
  testsupport::MemoryLine& line_;
  std::chrono::milliseconds after_;
};

// Short of the limits, a caller who reads nothing is waited for: one who
// starts reading again a second before the idle limit gets everything.
TEST_F(SendingTest, AStalledLineIsWaitedForUpToTheLimits) {
  ReaderComesBack comesBack{wait, line, std::chrono::seconds(299)};
  doorkit::Door sending{doorkit::DoorServices{console, line, clock, comesBack}};
  sending.session = door.session;
  sending.input.LastKeySeconds = Seconds(12, 0, 0);
  line.ReadNoMoreThan(0);
  doorkit::SendToCaller(sending.output, "waiting");
  EXPECT_TRUE(doorkit::DrainCallersLine(sending.output));
  EXPECT_EQ(CallerBytes(), "waiting");
  EXPECT_EQ(line.CarrierLost(), 0);
  EXPECT_NEAR(ClockSeconds(), Seconds(12, 4, 59), 0.02);
}

// At the end of the session a line that takes nothing holds the door only
// a moment, though no limit has passed (the sysop ended the call, say):
// the board gets its node back.
TEST_F(SendingTest, ClosingThePortGivesUpALineThatTakesNothing) {
  door.input.LastKeySeconds = Seconds(12, 0, 0);
  line.OpenInherited(5);
  line.ReadNoMoreThan(0);
  doorkit::SendToCaller(door.output, "farewell");
  doorkit::CloseCallersPort(door.output, door.line);
  EXPECT_EQ(CallerBytes(), "");
  EXPECT_FALSE(line.IsOpen());
  EXPECT_GE(ClockSeconds(), Seconds(12, 0, 2));
  EXPECT_LT(ClockSeconds(), Seconds(12, 0, 3));
}

// A slow line at the end is still drained: it is moving.
TEST_F(SendingTest, ClosingThePortWaitsForALineThatMoves) {
  line.ReadNoMoreThan(1);
  const std::string farewell(300, 'x');
  doorkit::SendToCaller(door.output, farewell);
  doorkit::CloseCallersPort(door.output, door.line);
  EXPECT_EQ(CallerBytes(), farewell);
}

// The sysop's keys while the door waits for a caller who reads nothing:
// more than a transmit buffer's worth is shown, so the door waits in
// SendToCaller, and the sysop presses keys a second into that wait.
class SysopWhileLineStalls : public SendingTest {
 protected:
  SysopWhileLineStalls() {
    keys.screen = &console.screen();
    line.ReadNoMoreThan(0);
    door.input.LastKeySeconds = Seconds(12, 0, 0);
  }
  void ShowAScreenfulAndMore() { doorkit::SendToCaller(door.output, std::string(9000, 'x')); }
  // The rows of the caller's window.
  static std::vector<platform::Cell> Window(const platform::SavedScreen& screen) {
    return {screen.begin(), screen.begin() + doorkit::kLastWindowRow * platform::kScreenColumns};
  }
  // The characters of a row of the picture taken at a snapshot mark.
  std::string PictureText(std::size_t picture, int row, int first, int last) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      text += static_cast<char>(keys.pictures.at(picture)[(row - 1) * platform::kScreenColumns + column - 1].ch);
    }
    return text;
  }
};

// F8 sends the caller back at once: the wait for the line stops, and the
// next key wait ends the session with the farewell.
TEST_F(SysopWhileLineStalls, F8EndsTheSessionAtOnce) {
  keys.PressAfter(1, platform::PcKey::Extended(platform::scan::kF8));
  ShowAScreenfulAndMore();
  EXPECT_NEAR(ClockSeconds(), Seconds(12, 0, 1), 0.01);
  const auto end =
      doorkit::ReadInput(door.screen, door.keys, {.maxLength = 1, .returnAtMax = true}).Ends();
  EXPECT_EQ(end, doorkit::SessionEnd::kFarewell);
  EXPECT_NEAR(ClockSeconds(), Seconds(12, 0, 1), 0.01);
}

// The door's own output, stopped in the middle of a sequence by the wait
// (a file shown in blocks, say), goes on where it stopped on the local
// screen, in its own colour, once the sysop's status line has been drawn.
TEST_F(SysopWhileLineStalls, TheDoorsOutputGoesOnWhereItStopped) {
  console.Write("\x1b[0;33;40m\x1b[7;");
  keys.PressAfter(1, platform::PcKey::Extended(platform::scan::kUp));
  ShowAScreenfulAndMore();
  console.Write("4fZ");
  EXPECT_EQ(At(7, 4).ch, 'Z');
  EXPECT_EQ(At(7, 4).attr, platform::Attribute(doorkit::kBrown, doorkit::kBlack));
}

// F10 opens chat on the local screen: the sysop types there while the
// caller's line still takes nothing; chat's text waits behind the rest.
TEST_F(SysopWhileLineStalls, F10OpensChatOnTheLocalScreen) {
  doorkit::ShowText(door.screen, {.text = "the game", .row = 5, .column = 10});
  const platform::SavedScreen game = console.screen().Save();
  keys.PressAfter(1, platform::PcKey::Extended(platform::scan::kF10));
  keys.PressText("hi");
  keys.Snapshot();
  keys.Press(platform::PcKey::Char(platform::kEscape));
  keys.PressText("\r");
  ShowAScreenfulAndMore();
  ASSERT_EQ(keys.pictures.size(), 1u);
  EXPECT_EQ(PictureText(0, 1, 1, 26), "Sysop CHAT active at 12:00");
  EXPECT_EQ(PictureText(0, 3, 1, 2), "hi");
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(Window(console.screen().Save()), Window(game)) << "the game's screen came back";
  EXPECT_EQ(CallerBytes(), "");
}

struct StatusCase {
  const char* name;
  double keyAfter;      // seconds into the wait
  std::uint8_t scan;    // the sysop's key
  int first, last;      // columns of row 25
  const char* shows;
};

class StatusWhileLineStalls : public SysopWhileLineStalls,
                              public ::testing::WithParamInterface<StatusCase> {};

// The status line shows at once what a sysop's key changed, and keeps the
// time, while the door still waits for the line (the picture is taken when
// the key has been read).
TEST_P(StatusWhileLineStalls, IsCurrentWhenTheKeyIsRead) {
  const StatusCase& c = GetParam();
  keys.PressAfter(c.keyAfter, platform::PcKey::Extended(c.scan));
  keys.Snapshot();
  ShowAScreenfulAndMore();
  ASSERT_EQ(keys.pictures.size(), 1u);
  EXPECT_EQ(PictureText(0, 25, c.first, c.last), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StatusWhileLineStalls,
    ::testing::Values(
        // The up arrow: five minutes more than the hour the caller has.
        StatusCase{"UpArrowGivesFiveMinutes", 1, platform::scan::kUp, 71, 73, " 65"},
        // F1 does nothing; the clock was renewed at the half minute 12:01:00.
        StatusCase{"TheClockIsKeptAtTheHalfMinute", 65, platform::scan::kF1, 75, 79, "12:01"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// What the sysop types while the door waits to send is not lost: the next
// input takes it once the caller reads again.
TEST_F(SysopWhileLineStalls, TypedKeysWaitForTheNextInput) {
  ReaderComesBack comesBack{wait, line, std::chrono::seconds(3)};
  doorkit::Door sending{doorkit::DoorServices{console, line, clock, comesBack}};
  sending.session = door.session;
  sending.startUp.SessionStarted = true;
  sending.input.LastKeySeconds = Seconds(12, 0, 0);
  keys.PressAfter(1, platform::PcKey::Char('q'));
  doorkit::SendToCaller(sending.output, std::string(9000, 'x'));
  EXPECT_EQ(line.Unwritten().size(), 0u);
  const doorkit::InputResult typed =
      doorkit::ReadInput(sending.screen, sending.keys, {.maxLength = 1, .returnAtMax = true});
  EXPECT_EQ(typed.InputText, "q");
}

}  // namespace
