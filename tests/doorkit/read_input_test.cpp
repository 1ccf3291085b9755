// Keyed input: the line editing rules, seen through the local keyboard, the
// caller's line and both screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "doorkit/caller_line.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "platform/event_wait.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"
#include "support/pty_pair.h"
#include "support/scripted_keyboard.h"
#include "platform/keys.h"
#include "support/input_fixture.h"

namespace {

using platform::PcKey;

class ReadInputTest : public testsupport::InputFixture {
 protected:
  // ReadInput with the arguments that matter here; prompt empty, at the
  // tracked position, echo colours 10 on 0. Its result in `typed`.
  void Read(int maxLength, bool returnAtMax, bool echo, int timeoutSeconds = 0) {
    typed = doorkit::ReadInput(door.screen, door.keys,
                               {.maxLength = maxLength, .timeoutSeconds = timeoutSeconds,
                                .echoForeground = 10, .returnAtMax = returnAtMax,
                                .promptForeground = 11, .echo = echo});
  }
  void PressChars(const std::vector<int>& codes) {
    for (int code : codes) keys.Press(PcKey::Char(static_cast<std::uint8_t>(code)));
  }
  doorkit::InputResult typed;
};

struct EditCase {
  const char* name;
  int maxLength;
  bool returnAtMax;
  bool echo;
  std::vector<int> keyCodes;  // local keys
  std::string expected;       // InputText
  int callerBells;
  bool keysLeft;  // keys still unread when the input ended
};

class EditCases : public ReadInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCases, EndsWithTheExpectedText) {
  const EditCase& c = GetParam();
  PressChars(c.keyCodes);
  Read(c.maxLength, c.returnAtMax, c.echo);
  EXPECT_EQ(typed.InputText, c.expected);
  EXPECT_EQ(CallerBells(), c.callerBells);
  EXPECT_EQ(!keys.Empty(), c.keysLeft);
}

std::vector<int> Repeat(int code, int times) { return std::vector<int>(times, code); }
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditCases,
    ::testing::Values(
        EditCase{.name = "HotKeyEndsAtOnce", .maxLength = 1, .returnAtMax = true,
                 .echo = false, .keyCodes = {'x', 'y'}, .expected = "x", .callerBells = 0,
                 .keysLeft = true},
        EditCase{.name = "EnterAloneGivesEmptyText", .maxLength = 1, .returnAtMax = true,
                 .echo = false, .keyCodes = {13}, .expected = "", .callerBells = 0,
                 .keysLeft = false},
        EditCase{.name = "EightyFirstCharacterRingsAndIsDropped", .maxLength = 80,
                 .returnAtMax = false, .echo = false,
                 .keyCodes = Join(Join(Repeat('a', 80), {'b'}), {13}),
                 .expected = std::string(80, 'a'), .callerBells = 1, .keysLeft = false},
        EditCase{.name = "Code127IsACharacterAnd128IsIgnored", .maxLength = 0,
                 .returnAtMax = false, .echo = true, .keyCodes = {127, 128, 200, 'z', 13},
                 .expected = "\x7f" "z", .callerBells = 0, .keysLeft = false},
        EditCase{.name = "ControlCodesAreIgnored", .maxLength = 0, .returnAtMax = false,
                 .echo = true, .keyCodes = {27, 1, 'q', 13}, .expected = "q", .callerBells = 0,
                 .keysLeft = false},
        EditCase{.name = "BackspaceOnAnEmptyFirstLineDoesNothing", .maxLength = 0,
                 .returnAtMax = false, .echo = true, .keyCodes = {8, 8, 'a', 13}, .expected = "a",
                 .callerBells = 0, .keysLeft = false},
        EditCase{.name = "BackspaceRemovesTheLastCharacter", .maxLength = 0,
                 .returnAtMax = false, .echo = true, .keyCodes = {'a', 'b', 8, 'c', 13},
                 .expected = "ac", .callerBells = 0, .keysLeft = false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(ReadInputTest, BackspaceErasesOnBothScreens) {
  keys.PressText("ab");
  keys.Press(PcKey::Char(8));
  keys.PressText("\r");
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, "a");
  EXPECT_EQ(RowText(1, 1, 3), "a  ");
  EXPECT_NE(CallerBytes().find("\b \b"), std::string::npos);
}

TEST_F(ReadInputTest, TheLocalKeyWinsOverTheCallersInOnePass) {
  SendCallerBytes("c");
  keys.PressText("l\r");
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, "l");
}

TEST_F(ReadInputTest, CallerKeysAreTypedInput) {
  SendCallerBytes("ok\r");
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, "ok");
}

TEST_F(ReadInputTest, EchoGoesToBothScreensInTheEchoColours) {
  keys.PressText("hi\r");
  Read(0, false, true);
  EXPECT_EQ(RowText(1, 1, 2), "hi");
  EXPECT_EQ(At(1, 1).attr, platform::Attribute(10, 0));
  const std::string bytes = CallerBytes();
  EXPECT_NE(bytes.find("\x1b[1;1f\x1b[1;32;40mh\x1b[0m"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[1;2f\x1b[1;32;40mi\x1b[0m"), std::string::npos);
  // ENTER ends the line.
  EXPECT_EQ(door.cursor.CursorRow, 2);
  EXPECT_EQ(door.cursor.CursorColumn, 1);
}

TEST_F(ReadInputTest, WithoutEchoNothingIsShown) {
  keys.PressText("secret\r");
  Read(0, false, false);
  EXPECT_EQ(typed.InputText, "secret");
  EXPECT_EQ(RowText(1, 1, 6), "      ");
}

TEST_F(ReadInputTest, SkipInputNewlineLeavesTheCursorOnTheLineOnce) {
  door.input.SkipInputNewline = true;
  keys.PressText("a\r");
  Read(0, false, true);
  EXPECT_FALSE(door.input.SkipInputNewline);
  EXPECT_EQ(door.cursor.CursorRow, 1);
  EXPECT_EQ(door.cursor.CursorColumn, 2);
}

TEST_F(ReadInputTest, TypingPastColumn79WithoutABlankDoesNotWrap) {
  keys.PressText(std::string(85, 'x') + "\r");
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, std::string(85, 'x'));
  EXPECT_EQ(RowText(1, 1, 79), std::string(79, 'x'));
  EXPECT_EQ(RowText(2), std::string(80, ' '));
}

// 70 letters, a blank and seven more fill columns 1 to 78; the letter typed
// into column 79 carries the last word to the next line.
std::string SeventyAAndAWord() { return std::string(70, 'a') + " bcdefgh"; }

TEST_F(ReadInputTest, TheLastWordWrapsToTheNextLine) {
  keys.PressText(SeventyAAndAWord() + "i\r");
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, std::string(70, 'a') + " bcdefghi");
  EXPECT_EQ(RowText(1, 1, 71), std::string(70, 'a') + " ");
  EXPECT_EQ(RowText(1, 72, 80), std::string(9, ' '));
  EXPECT_EQ(RowText(2, 1, 9), "bcdefghi ");
}

TEST_F(ReadInputTest, BackspaceAcrossAWrappedLineBringsItBack) {
  keys.PressText(SeventyAAndAWord() + "i");
  for (int i = 0; i < 8; ++i) keys.Press(PcKey::Char(8));
  keys.PressText("z\r");
  Read(0, false, true);
  // The line came back with its blank, the cursor after it (column 72).
  EXPECT_EQ(typed.InputText, std::string(70, 'a') + " z");
  EXPECT_EQ(RowText(1, 1, 73), std::string(70, 'a') + " z ");
  EXPECT_EQ(RowText(2, 1, 9), std::string(9, ' '));
}

TEST_F(ReadInputTest, ATwentyFirstWrappedLineIsRefusedWithTheBell) {
  // Line 1: 77 letters and a blank; each "z" typed into column 79 wraps and
  // starts the next line, which then takes 76 letters and a blank.
  std::string keysTyped = std::string(77, 'y') + " z";
  std::string expected = std::string(77, 'y') + " ";
  for (int line = 2; line <= 20; ++line) {
    keysTyped += std::string(76, 'y') + " z";
    expected += "z" + std::string(76, 'y') + " ";
  }
  // Twenty lines are wrapped; the next "z" would need a twenty-first.
  keysTyped += std::string(76, 'y') + " z\r";
  expected += "z" + std::string(76, 'y') + " ";
  keys.PressText(keysTyped);
  Read(0, false, true);
  EXPECT_EQ(typed.InputText, expected);
  EXPECT_EQ(CallerBells(), 1);
}

TEST_F(ReadInputTest, ATimeOutEndsTheInputWithoutALineBreak) {
  Read(1, true, false, 5);
  EXPECT_EQ(typed.End, doorkit::InputEnd::kTimedOut);
  EXPECT_EQ(door.cursor.CursorRow, 1);
  EXPECT_EQ(CallerBytes().find("\r\n"), std::string::npos);
  // More than five seconds, counted in whole seconds of the clock.
  EXPECT_EQ(clock.Now().second, 6);
}

TEST_F(ReadInputTest, TimeOutCountsAcrossMidnight) {
  SetTime(23, 59, 58);
  door.session.DoorStartMinute = 23 * 60 + 59;
  door.session.LogonMinute = 23 * 60 + 50;
  Read(1, true, false, 5);
  EXPECT_EQ(typed.End, doorkit::InputEnd::kTimedOut);
  EXPECT_EQ(clock.Now().hour, 0);
  EXPECT_EQ(clock.Now().minute, 0);
  EXPECT_EQ(clock.Now().second, 4);
}

TEST_F(ReadInputTest, AKeyBeforeTheTimeOutEndsTheWait) {
  keys.PressAfter(3, PcKey::Char('k'));
  Read(1, true, false, 5);
  EXPECT_EQ(typed.InputText, "k");
}

TEST_F(ReadInputTest, ThePromptIsShownFirstWithMarkup) {
  keys.PressText("\r");
  typed = doorkit::ReadInput(door.screen, door.keys,
                             {.echoForeground = 10, .prompt = "Name @now@:",
                              .promptForeground = 11, .row = 5, .column = 3, .echo = true});
  EXPECT_EQ(RowText(5, 3, 11), "Name now:");
  EXPECT_EQ(At(5, 8).attr, platform::Attribute(11, 0));
}

// The fixture's wait, noting the clock at the end of each of its sleeps.
class WakeTimes final : public platform::EventWait {
 public:
  WakeTimes(testsupport::StepWait& inner, const platform::Clock& clock) : inner_(inner), clock_(clock) {}
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override {
    inner_.WaitOn(watched, timeout);
    const platform::LocalTime now = clock_.Now();
    woken.push_back(now.minute * 60 + now.second + now.fraction);
  }
  std::vector<double> woken;  // seconds past the hour

 private:
  testsupport::StepWait& inner_;
  const platform::Clock& clock_;
};

class IdleWaitTest : public ReadInputTest {
 protected:
  IdleWaitTest() {
    idle.session = door.session;
    idle.startUp.SessionStarted = true;
  }
  doorkit::InputResult ReadOneKey(std::int32_t timeoutSeconds) {
    return doorkit::ReadInput(
        idle.screen, idle.keys,
        {.maxLength = 1, .timeoutSeconds = timeoutSeconds, .returnAtMax = true});
  }
  WakeTimes wakes{wait, clock};
  doorkit::Door idle{doorkit::DoorServices{console, line, clock, wakes}};
};

struct IdleCase {
  const char* name;
  int startSecond;                 // 12:00:ss
  std::int32_t timeoutSeconds;
  double keyAfter;                 // seconds until the caller's key; 0: none
  std::vector<double> wakes;       // seconds past 12:00 at which the door wakes
  int renewals;
};

class IdleWaits : public IdleWaitTest, public ::testing::WithParamInterface<IdleCase> {};

// A key wait with nothing to do sleeps until its next deadline: a 30-second
// mark (the status line), a second of a renewal window (50 to 55 and 110 to
// 115 seconds idle), the input's time-out, or a look at the clock five
// seconds on (a clock that was set moves every deadline).
TEST_P(IdleWaits, WakeOnlyAtTheirDeadlines) {
  const IdleCase& c = GetParam();
  SetTime(12, 0, c.startSecond);
  if (c.keyAfter > 0) keys.PressAfter(c.keyAfter, PcKey::Char('k'));
  typed = ReadOneKey(c.timeoutSeconds);
  EXPECT_EQ(typed.End, c.keyAfter > 0 ? doorkit::InputEnd::kText : doorkit::InputEnd::kTimedOut);
  EXPECT_EQ(wakes.woken, c.wakes);
  EXPECT_EQ(line.Renewals(), c.renewals);
}

INSTANTIATE_TEST_SUITE_P(
    Deadlines, IdleWaits,
    ::testing::Values(
        // More than 20 seconds from 12:00:27: the input times out at 12:00:48.
        IdleCase{"TimeOut", 27, 20, 0, {30, 35, 40, 45, 48}, 0},
        // Every second of the first renewal window, then the caller's key.
        IdleCase{"RenewalWindow", 0, 0, 57, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 51, 52, 53, 54, 55, 57}, 6}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// A caller who sits at the game screen typing nothing: the door wakes at
// most once every two seconds, renews the port on each second of both
// windows and sends him back at the first second past the idle limit.
TEST_F(IdleWaitTest, AtTheGameScreenTheDoorWakesAtMostOnceInTwoSeconds) {
  const doorkit::InputResult result = ReadOneKey(0);
  EXPECT_EQ(result.Ends(), doorkit::SessionEnd::kIdleLimit);
  EXPECT_EQ(clock.Now().minute, 5);
  EXPECT_EQ(clock.Now().second, 1);
  EXPECT_EQ(line.Renewals(), 12);
  EXPECT_LE(static_cast<double>(wakes.woken.size()) / 301.0, 0.5);
}

// The kit's line on a real pseudo-terminal, counted: how often the door
// reads it and asks it for its carrier.
class CountedLine final : public doorkit::ForwardingCallerLine {
 public:
  using ForwardingCallerLine::ForwardingCallerLine;
  int ReadChar() override {
    ++reads;
    return ForwardingCallerLine::ReadChar();
  }
  bool CarrierLost() override {
    ++carrierLooks;
    return ForwardingCallerLine::CarrierLost();
  }
  int reads = 0;
  int carrierLooks = 0;
};

// The real wait on the real line, each sleep cut short: one that found
// nothing moves the hand-driven clock as far as it was to sleep. Before
// its wait number `typeAt` the caller types "k".
class QuickPollWait final : public platform::EventWait {
 public:
  QuickPollWait(platform::ManualClock& clock, testsupport::PtyPair& caller, int typeAt)
      : clock_(clock), caller_(caller), typeAt_(typeAt) {}
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override {
    if (++waits == typeAt_) caller_.Send("k");
    inner_.WaitOn(watched, std::min(timeout, std::chrono::milliseconds(200)));
    const bool found = std::any_of(watched.begin(), watched.end(),
                                   [](const platform::Watched& w) { return w.Found(); });
    if (!found) clock_.AdvanceSeconds(static_cast<double>(timeout.count()) / 1000.0);
  }
  int waits = 0;

 private:
  platform::PollWait inner_;
  platform::ManualClock& clock_;
  testsupport::PtyPair& caller_;
  int typeAt_;
};

struct LineLookCase {
  const char* name;
  int typeAt;  // the wait before which the caller types "k"; 0: never
  const char* typed;
  int reads;   // of the line, and looks at its carrier
};

class LineLooks : public ::testing::TestWithParam<LineLookCase> {};

// An idle key wait takes the caller's bytes and his line's end from what
// its wait found: the line is read, and asked for its carrier, before the
// first sleep and then only when the wait found something on it.
TEST_P(LineLooks, TheLineIsReadOnlyWhenTheWaitFoundSomething) {
  const LineLookCase& c = GetParam();
  testsupport::PtyPair caller;
  setenv("GATEWERKS_COM1", caller.slaveName().c_str(), 1);
  testsupport::ScriptedKeyboard keyboard;
  platform::LocalConsole console{keyboard};
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0, 0.0}};
  QuickPollWait wait{clock, caller, c.typeAt};
  platform::SerialLine port;
  doorkit::SerialCallerLine serial(port);
  CountedLine line(serial);
  doorkit::Door door{doorkit::DoorServices{console, line, clock, wait}};
  door.session.TimeLeftAtEntry = door.session.TimeLeftMinutes = 60;
  door.session.DoorStartMinute = door.session.LogonMinute = 720;
  door.startUp.SessionStarted = true;
  line.OpenPort(1, 4, 3, false);
  const doorkit::InputResult result = doorkit::ReadInput(
      door.screen, door.keys, {.maxLength = 1, .timeoutSeconds = 12, .returnAtMax = true});
  EXPECT_EQ(result.InputText, c.typed);
  EXPECT_GE(wait.waits, 3);
  EXPECT_EQ(line.reads, c.reads);
  EXPECT_EQ(line.carrierLooks, c.reads);
  line.ClosePort();
  unsetenv("GATEWERKS_COM1");
}

INSTANTIATE_TEST_SUITE_P(
    RealLine, LineLooks,
    ::testing::Values(LineLookCase{"Idle", 0, "", 1}, LineLookCase{"AKeyAtTheThirdWait", 3, "k", 2}),
    [](const ::testing::TestParamInfo<LineLookCase>& info) { return std::string(info.param.name); });

}  // namespace
