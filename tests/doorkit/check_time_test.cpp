// The limits watched on every pass of keyed input: the idle limit, the time
// left, the port renewal in the idle windows, and the loss of carrier.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "doorkit/session_clock.h"
#include "doorkit/time_limits.h"
#include "doorkit/waits.h"
#include "platform/clock.h"
#include "support/input_fixture.h"

namespace {

// Adds helpers to InputFixture: a whole-screen text search, a clock-time-to-seconds converter on
// CheckTime's seconds-since-midnight scale, and a one-key read that only a session end can stop.
class CheckTimeTest : public testsupport::InputFixture {
 protected:
  // Looks at every row from 1 to kScreenRows, so it suits tests that care only that a message
  // appeared, not where it was placed.
  bool ScreenHas(const std::string& text) {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      if (RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // For example, Seconds(12, 9, 8) = 43200 + 540 + 8 = 43748, the same scale as the lastKey value
  // that CheckTime reads and may rewrite.
  static std::int32_t Seconds(int hour, int minute, int second) {
    return hour * 3600 + minute * 60 + second;
  }
  // The session ended as the door program ends it, at its top.
  void EndAsTheDoorDoes(std::optional<doorkit::SessionEnd> end) {
    // ASSERT rather than EXPECT, because dereferencing an empty optional is undefined; the failure
    // returns from this helper, and the test then carries on.
    ASSERT_TRUE(end.has_value());
    doorkit::EndSession(door, *end);
  }
  // A one-key input, which only the session's end can interrupt here.
  std::optional<doorkit::SessionEnd> ReadOneKey() {
    // With maxLength 1 and returnAtMax the read ends after one key; Ends() yields the SessionEnd
    // that interrupted it, which the tests compare with SessionEnd values.
    return doorkit::ReadInput(door.screen, door.keys, {.maxLength = 1, .returnAtMax = true}).Ends();
  }
};

using doorkit::SessionEnd;

// The three results a limit case can expect; both ending outcomes also check the message that
// EndSession leaves on the screen.
enum class Outcome { kContinues, kKeyboardTimeout, kTimeExpired };

struct LimitCase {
  const char* name;
  std::int32_t lastKey;  // seconds since midnight
  int hour, minute, second;  // the clock at the check
  // Minutes, copied into TimeLeftMinutes before the check.
  int timeLeft;
  Outcome outcome;
};

class LimitCases : public CheckTimeTest, public ::testing::WithParamInterface<LimitCase> {};

// The cases set the edges. Idle for 300 seconds continues and 301 ends, so the idle limit is
// strictly more than 300. Two minutes left continues, but one or zero minutes already count as
// expired.
TEST_P(LimitCases, EndTheDoorOnlyPastTheLimits) {
  const LimitCase& c = GetParam();
  MakeLocalSession();
  SetTime(c.hour, c.minute, c.second);
  door.session.TimeLeftMinutes = static_cast<std::int16_t>(c.timeLeft);
  // A copy, because CheckTime takes lastKey by reference and may replace it.
  std::int32_t lastKey = c.lastKey;
  const std::optional<SessionEnd> end = doorkit::CheckTime(door, lastKey);
  switch (c.outcome) {
    case Outcome::kContinues:
      EXPECT_EQ(end, std::nullopt);
      break;
    case Outcome::kKeyboardTimeout:
      EXPECT_EQ(end, SessionEnd::kIdleLimit);
      EndAsTheDoorDoes(end);
      // "5.0 minutes" is the 300-second idle limit of these cases.
      EXPECT_TRUE(ScreenHas("Keyboard timeout after 5.0 minutes . . ."));
      break;
    case Outcome::kTimeExpired:
      EXPECT_EQ(end, SessionEnd::kTimeUsedUp);
      EndAsTheDoorDoes(end);
      EXPECT_TRUE(ScreenHas("Sorry, but your time has expired!"));
      break;
  }
}

// The idle time wraps at midnight instead of going negative. From 23:59:00 (86340) to 00:04:01
// (241) it is 241 + 86400 − 86340 = 301 seconds, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, LimitCases,
    ::testing::Values(
        LimitCase{.name = "IdleExactly300Continues", .lastKey = 12 * 3600,
                  .hour = 12, .minute = 5, .second = 0, .timeLeft = 60,
                  .outcome = Outcome::kContinues},
        LimitCase{.name = "Idle301TimesOut", .lastKey = 12 * 3600,
                  .hour = 12, .minute = 5, .second = 1, .timeLeft = 60,
                  .outcome = Outcome::kKeyboardTimeout},
        LimitCase{.name = "IdleAcrossMidnightIs120", .lastKey = 23 * 3600 + 59 * 60,
                  .hour = 0, .minute = 1, .second = 0, .timeLeft = 60,
                  .outcome = Outcome::kContinues},
        LimitCase{.name = "IdleAcrossMidnightTimesOutAt301", .lastKey = 23 * 3600 + 59 * 60,
                  .hour = 0, .minute = 4, .second = 1, .timeLeft = 60,
                  .outcome = Outcome::kKeyboardTimeout},
        LimitCase{.name = "TwoMinutesLeftContinue", .lastKey = 12 * 3600,
                  .hour = 12, .minute = 0, .second = 10, .timeLeft = 2,
                  .outcome = Outcome::kContinues},
        LimitCase{.name = "OneMinuteLeftEnds", .lastKey = 12 * 3600,
                  .hour = 12, .minute = 0, .second = 10, .timeLeft = 1,
                  .outcome = Outcome::kTimeExpired},
        LimitCase{.name = "NoMinutesLeftEnds", .lastKey = 12 * 3600,
                  .hour = 12, .minute = 0, .second = 10, .timeLeft = 0,
                  .outcome = Outcome::kTimeExpired}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A lastKey below one second is treated as unset. It is replaced by the current time, here 45000
// (12:30:00), and the check does not end the session.
TEST_F(CheckTimeTest, ALastKeyBelowOneSecondBecomesNow) {
  MakeLocalSession();
  SetTime(12, 30, 0);
  std::int32_t lastKey = 0;
  EXPECT_EQ(doorkit::CheckTime(door, lastKey), std::nullopt);
  EXPECT_EQ(lastKey, Seconds(12, 30, 0));
}

// Without MakeLocalSession, the fixture's caller session is used, so the bytes that reach the
// caller are checked exactly.
TEST_F(CheckTimeTest, KeyboardTimeoutMessageIsCentredWithTheBellThenTheFarewell) {
  SetTime(12, 5, 1);
  std::int32_t lastKey = Seconds(12, 0, 0);
  EndAsTheDoorDoes(doorkit::CheckTime(door, lastKey));
  const std::string bytes = CallerBytes();
  // Two line breaks from row 1, then the 40 characters centred on row 3.
  EXPECT_EQ(
      bytes.rfind(
          "\r\n\r\n\x1b[3;20f\x1b[1;31;40mKeyboard timeout after 5.0 minutes . . .\x1b[0m\a\r\n",
          0),
      0u);
  // After the timeout message, ending the session also sends the farewell.
  EXPECT_NE(bytes.find("Thank you for using"), std::string::npos);
  // Three seconds of delay, eighteen ticks of the PC timer each.
  EXPECT_EQ(clock.Now().second, 3);
}

// Here there is a single line break, so the 33-character message starts on row 2 at column 23,
// again followed by the bell.
TEST_F(CheckTimeTest, TimeExpiredMessageIsCentredWithTheBell) {
  SetTime(12, 0, 10);
  door.session.TimeLeftMinutes = 1;
  std::int32_t lastKey = Seconds(12, 0, 0);
  EndAsTheDoorDoes(doorkit::CheckTime(door, lastKey));
  EXPECT_EQ(CallerBytes().rfind(
                "\r\n\x1b[2;23f\x1b[1;31;40mSorry, but your time has expired!\x1b[0m\a\r\n", 0),
            0u);
}

// Logon at minute 720 with three minutes at entry. While the read waits, the fake clock moves on,
// and the time left is refreshed. One minute already counts as expired, so the read ends at the
// 12:02:00 refresh rather than at 12:03.
TEST_F(CheckTimeTest, TheTimeRunningOutWhileWaitingEndsTheDoorAtTheNextPass) {
  MakeLocalSession();
  door.session.TimeLeftAtEntry = 3;
  door.session.TimeLeftMinutes = 3;
  door.session.LogonMinute = 720;
  SetTime(12, 0, 10);
  // Left: 3 until 12:01, then 2, and 1 from the refresh at 12:02:00.
  const std::optional<SessionEnd> end = ReadOneKey();
  EXPECT_EQ(end, SessionEnd::kTimeUsedUp);
  EndAsTheDoorDoes(end);
  EXPECT_TRUE(ScreenHas("Sorry, but your time has expired!"));
  // The clock stops exactly on 12:02:00, which shows the end was caught on the first pass after
  // the refresh.
  EXPECT_EQ(clock.Now().minute, 2);
  EXPECT_EQ(clock.Now().second, 0);
}

// The idle time in seconds before the check, and whether the port should then be renewed.
struct RenewalCase {
  int idle;
  bool renewed;
};

class RenewalCases : public CheckTimeTest, public ::testing::WithParamInterface<RenewalCase> {};

// Renewal happens only with 50 to 55 or 110 to 115 seconds idle, inclusive; the cases 49, 56, 109
// and 116 lie just outside. It is done in place, with no clock movement and no second opening.
TEST_P(RenewalCases, ThePortIsRenewedInPlaceOnlyInTheIdleWindows) {
  const RenewalCase& c = GetParam();
  SetTime(12, 10, 0);
  // Puts the last key c.idle seconds before 12:10:00.
  std::int32_t lastKey = Seconds(12, 10, 0) - c.idle;
  EXPECT_EQ(doorkit::CheckTime(door, lastKey), std::nullopt);
  // The port stays open: no pause, no second opening.
  EXPECT_EQ(platform::ExactSecondsSinceMidnight(clock.Now()), Seconds(12, 10, 0));
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Opens(), 1);
  EXPECT_EQ(line.Renewals(), c.renewed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, RenewalCases,
                         ::testing::Values(RenewalCase{49, false}, RenewalCase{50, true},
                                           RenewalCase{55, true}, RenewalCase{56, false},
                                           RenewalCase{109, false}, RenewalCase{110, true},
                                           RenewalCase{115, true}, RenewalCase{116, false}),
                         [](const ::testing::TestParamInfo<RenewalCase>& info) {
                           return "Idle" + std::to_string(info.param.idle) +
                                  (info.param.renewed ? "RenewsThePort" : "KeepsThePort");
                         });

// LocalMode is set, but the session is not made local. A renewal at 52 idle seconds (inside the
// first window) clears LocalMode, after which text sent on the line reaches the caller.
TEST_F(CheckTimeTest, ARenewedPortCarriesTheCallerAndLeavesLocalMode) {
  door.session.LocalMode = true;  // connect speed is not "LOCAL"
  SetTime(12, 10, 0);
  std::int32_t lastKey = Seconds(12, 9, 8);  // 52 seconds idle
  EXPECT_EQ(doorkit::CheckTime(door, lastKey), std::nullopt);
  EXPECT_FALSE(door.session.LocalMode);
  ClearCallerBytes();
  line.SendText("still here");
  EXPECT_EQ(CallerBytes(), "still here");
}

// The carrier is dropped before the check. A renewal at 52 idle seconds finds it gone, so the
// check reports kCarrierLost, and EndSession shows the carrier message on row 10.
TEST_F(CheckTimeTest, ARenewalThatFindsTheCarrierGoneEndsTheDoor) {
  SetTime(12, 10, 0);
  std::int32_t lastKey = Seconds(12, 9, 8);  // 52 seconds idle
  line.HangUp();
  const std::optional<SessionEnd> end = doorkit::CheckTime(door, lastKey);
  EXPECT_EQ(end, SessionEnd::kCarrierLost);
  EndAsTheDoorDoes(end);
  EXPECT_EQ(RowText(10, 20, 35), "Carrier lost ...");
}

// After MakeLocalSession, 52 idle seconds brings neither a renewal nor any pause: the clock stays
// at exactly 12:10:00.
TEST_F(CheckTimeTest, ATrueLocalSessionIsNeverRenewed) {
  MakeLocalSession();
  SetTime(12, 10, 0);
  std::int32_t lastKey = Seconds(12, 9, 8);
  EXPECT_EQ(doorkit::CheckTime(door, lastKey), std::nullopt);
  EXPECT_EQ(clock.Now().second, 0);
  EXPECT_DOUBLE_EQ(clock.Now().fraction, 0.0);
}

// 00:10 comes before the door's start at 23:50 (1430), so it is counted as 1440 + 10 = 1450. That
// gives 1450 − 1430 = 20 minutes in the door and 1450 − 1420 = 30 minutes since logon.
TEST_F(CheckTimeTest, UpdateTimesCountsTheDoorAcrossMidnight) {
  SetTime(0, 10, 0);
  door.session.DoorStartMinute = 23 * 60 + 50;
  door.session.LogonMinute = 23 * 60 + 40;
  door.session.TimeLeftAtEntry = 60;
  door.session.TimeAdjustMinutes = -5;
  doorkit::UpdateTimes(door.times);
  EXPECT_EQ(door.input.NowMinute, 1440 + 10);
  EXPECT_EQ(door.input.MinutesInDoor, 20);
  EXPECT_EQ(door.session.MinutesUsed, 30);
  EXPECT_EQ(door.session.TimeLeftMinutes, 45);
}

// The queued key stays unread because the hang-up ends the read first. The message is "Carrier
// lost ..." in colour 12, then the board's name line in colour 11.
TEST_F(CheckTimeTest, TheCallerHangingUpEndsTheDoorWithTheCarrierMessage) {
  keys.PressAfter(1, platform::PcKey::Char('x'));  // never read
  line.HangUp();
  const std::optional<SessionEnd> end = ReadOneKey();
  EXPECT_EQ(end, SessionEnd::kCarrierLost);
  EndAsTheDoorDoes(end);
  EXPECT_EQ(RowText(10, 20, 35), "Carrier lost ...");
  EXPECT_EQ(At(10, 20).attr, platform::Attribute(12, 0));
  EXPECT_EQ(RowText(10, 36, 56), " Loading The Test BBS");
  EXPECT_EQ(At(10, 40).attr, platform::Attribute(11, 0));
  EXPECT_FALSE(keys.Empty());
}

// A LOCAL session has no carrier, yet the BBS's hang-up signal still ends it, reported as a lost
// carrier.
TEST_F(CheckTimeTest, AHangUpSignalEndsALocalSessionToo) {
  MakeLocalSession();
  door.startUp.CommandLine = "LOCAL";
  keys.PressAfter(1, platform::PcKey::Char('x'));  // never read
  line.SignalHangUp();
  const std::optional<SessionEnd> end = ReadOneKey();
  EXPECT_EQ(end, SessionEnd::kCarrierLost);
  EndAsTheDoorDoes(end);
  EXPECT_EQ(RowText(10, 20, 35), "Carrier lost ...");
  EXPECT_FALSE(keys.Empty());
}

// Delay(5) waits 5 × 18 = 90 ticks, which at 18.2 ticks a second is about 4.945 seconds. Delay(0)
// adds no time, so the elapsed time is unchanged.
TEST_F(CheckTimeTest, DelayWaitsEighteenTicksASecond) {
  doorkit::Delay(door.keys, 5);
  EXPECT_NEAR(platform::ExactSecondsSinceMidnight(clock.Now()) - Seconds(12, 0, 0), 90 / 18.2,
              0.002);
  doorkit::Delay(door.keys, 0);
  EXPECT_NEAR(platform::ExactSecondsSinceMidnight(clock.Now()) - Seconds(12, 0, 0), 90 / 18.2,
              0.002);
}

}  // namespace
