// The caller's line of the real door program as callers and boards meet
// it, on standard I/O ("/FD") from a DOOR32.SYS: the terminal probe ends on
// the terminal's answer, the port's renewal in the idle windows leaves the
// line as it is, a caller who stops reading cannot hold the node past the
// session's limits, and one who ends his input is gone though the door
// waits to send. The door's clock is read from a file the test moves
// (faketime), so that minutes pass in an instant. And a caller on a serial
// line who stops reading while the sysop watches at the console: the
// sysop's keys act while the door waits for the line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dropfiles/text_drop_file.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::DoorLine;
using testsupport::DoorRun;

// A board's DOOR32.SYS for a caller on standard I/O with `minutes` left.
std::string Door32Sys(int minutes) {
  return "2\r\n0\r\n38400\r\nA Board of Today\r\n12\r\nAda Caller\r\nada\r\n30\r\n" +
         std::to_string(minutes) + "\r\n1\r\n1\r\n";
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class CallerLine : public ::testing::Test {
 protected:
  CallerLine() { testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS"); }

  // The door started by the board on standard I/O, its clock at first the
  // real time and moved by the test.
  testsupport::DoorRunOptions Board(DoorLine line, int minutes = 60) {
    dir.Write("DOOR32.SYS", Door32Sys(minutes));
    return {.directory = dir.path(),
            .arguments = {"QLEXOR.CFG", "/FD"},
            .line = line,
            .movableClock = true};
  }
  // Line 9 of the DOOR32.SYS the door wrote back: the minutes left.
  int MinutesWrittenBack() const {
    const std::string back = dir.Read("DOOR32.SYS");
    std::size_t at = 0;
    for (int line = 1; line < 9; ++line) at = back.find("\r\n", at) + 2;
    return std::stoi(back.substr(at));
  }

  testsupport::TempDir dir;
};

struct ProbeCase {
  const char* name;
  std::vector<std::string> options;  // after "QLEXOR.CFG /FD"
  bool callerUtf8;
};

class Probe : public CallerLine, public ::testing::WithParamInterface<ProbeCase> {};

// With the door's clock standing still only the terminal's answer can end
// the probe's waits. The answer comes late and in two pieces; none of it
// reaches the game as keys ("1" would place letters, "R" redraw the board).
TEST_P(Probe, EndsOnTheTerminalsAnswerReadWhole) {
  testsupport::DoorRunOptions options = Board(DoorLine::kStandardSocket);
  options.movableClock = false;
  options.fakeTime = "2024-03-14 12:00:00";
  options.clockStopped = true;
  for (const std::string& option : GetParam().options) options.arguments.push_back(option);
  options.callerUtf8 = GetParam().callerUtf8;
  options.answerDelay = 150ms;
  options.answerInPieces = true;
  DoorRun door(options);
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  door.Settle(500ms);
  EXPECT_EQ(door.bytes().rfind("\x1b[6n", 0), 0u) << "the probe comes first";
  EXPECT_EQ(Count(door.bytes(), "Q-Lexor v1.4"), 1u) << "the board was drawn once";
  EXPECT_EQ(door.Cells(7, 8, 22), std::string(15, ' ')) << door.screen().Text();
  if (GetParam().callerUtf8) {
    EXPECT_EQ(door.screen().CellText(1, 2), U'\u2553') << "the probe found UTF-8";
  }
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Probes, Probe,
    ::testing::Values(ProbeCase{"Ansi", {}, false},
                      ProbeCase{"AnsiAndCharset", {"--charset=auto"}, true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// The port is renewed on every pass while the caller has been idle 50 to
// 55 and 110 to 115 seconds. On a terminal the board handed over cooked,
// the line stays raw all through those windows, and a key typed then is
// answered with nothing echoed by the terminal driver.
TEST_F(CallerLine, KeysInTheRenewalWindowsAreAnsweredWithoutEcho) {
  DoorRun door(Board(DoorLine::kStandardCooked));
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  int ahead = 0;
  for (int idle : {50, 110}) {
    SCOPED_TRACE(idle);
    // The door waits for a key since a moment ago: its clock jumps to the
    // start of the window, and runs on through it for a while.
    ahead += idle;
    door.SetClock("+" + std::to_string(ahead));
    bool cooked = false;
    door.WaitFor([&] {
      cooked = cooked || door.LineCooked();
      return false;
    }, 2s);
    EXPECT_FALSE(cooked) << "the line went back to the board's settings";
    // No key of the game: the door answers by placing its cursor again.
    const std::size_t before = door.bytes().size();
    door.Press("z");
    ASSERT_TRUE(door.WaitFor([&] { return door.bytes().find("\x1b[14;10f", before) != std::string::npos; }))
        << door.bytes().substr(before);
    EXPECT_EQ(door.bytes().find('z', before), std::string::npos) << "echoed by the terminal driver";
    EXPECT_FALSE(door.LineCooked());
  }
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(), 0) << door.Log();
}

struct StopCase {
  const char* name;
  int minutes;     // the caller's minutes left
  int jump;        // seconds the door's clock jumps once he stops reading
};

class StoppedReader : public CallerLine, public ::testing::WithParamInterface<StopCase> {};

// A caller whose connection takes nothing more once he has answered the
// probe (a dead link without FIN, a zero window): the door's first screen
// is more than the connection holds. The idle limit and the caller's time
// keep counting, and the first to pass ends the door as a loss of carrier
// does: the board gets its file back with the minutes used, the round is
// not counted.
TEST_P(StoppedReader, TheFirstLimitEndsTheDoorAndTheBoardGetsItsFile) {
  const StopCase& c = GetParam();
  testsupport::DoorRunOptions options = Board(DoorLine::kStandardSocket, c.minutes);
  options.sendBuffer = 1;  // the least the system allows: less than a screen
  options.readsOnlyTheProbe = true;
  DoorRun door(options);
  // The door has begun its first screen, which it cannot finish.
  ASSERT_TRUE(door.WaitFor([&] { return door.Unread() > 0; })) << door.Log();
  door.SetClock("+" + std::to_string(c.jump));
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  EXPECT_LT(MinutesWrittenBack(), c.minutes) << dir.Read("DOOR32.SYS");
  EXPECT_EQ(testsupport::PlaysOf(dir.path(), "Ada Caller"), " 0  ") << "the round is not counted";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, StoppedReader,
    ::testing::Values(
        // Over 300 seconds without a key.
        StopCase{"IdleLimit", 60, 400},
        // Three minutes, all but gone after 200 seconds; idle only 200.
        StopCase{"TimeLimit", 3, 200}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Waits until the door has filled the caller's side, which reads nothing:
// what waits unread has stopped growing for half a second.
bool LineFull(DoorRun& door) {
  std::size_t last = 0;
  auto since = std::chrono::steady_clock::now();
  return door.WaitFor([&] {
    const std::size_t unread = door.Unread();
    if (unread != last || unread == 0) {
      last = unread;
      since = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - since > 500ms;
  });
}

// A caller on TCP with small buffers who stops reading, asks for forty
// redraws and then shuts down his sending side, the door's output queued:
// the end of his input ends the session as a loss of carrier although the
// door waits to send, well before any limit: the board gets its file back
// with the minutes used, the round is not counted.
TEST_F(CallerLine, AnEndedInputIsSeenWhileTheDoorWaitsToSend) {
  testsupport::DoorRunOptions options = Board(DoorLine::kStandardSocket);
  options.tcp = true;
  options.sendBuffer = 4096;
  options.receiveBuffer = 4096;
  options.fakeTime = "2024-03-14 12:00:00";
  DoorRun door(options);
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  door.StopReading();
  door.Press(std::string(40, 'R'));
  ASSERT_TRUE(LineFull(door));
  // A minute and a half has passed for the door when the caller goes.
  door.SetClock("@2024-03-14 12:01:30");
  door.ShutDownSending();
  EXPECT_EQ(door.Exit(10s), 0) << door.Log();
  EXPECT_EQ(MinutesWrittenBack(), 59) << dir.Read("DOOR32.SYS");
  EXPECT_EQ(testsupport::PlaysOf(dir.path(), "Ada Caller"), " 0  ") << "the round is not counted";
}

// The sysop's keys on the xterm of his console.
const std::string kF8 = "\x1b[19~";
const std::string kF10 = "\x1b[21~";
const std::string kUp = "\x1b[A";

// A caller on a serial line (a pseudo-terminal) who stops reading and
// presses R thirty times: the door's redraws fill his line, and the door
// waits for it to take more. The sysop at the console is served meanwhile:
// F10 opens chat on his screen and ESC and ENTER close it again, the up
// arrow shows five more minutes on the status line, and F8 sends the
// caller back: the door ends and the board gets its file back. (The door's
// clock runs from 12:00: the sysop's ESC is told from a key's start by
// the time that passes after it.)
TEST(StalledCaller, TheSysopsKeysActWhileTheDoorWaitsToSend) {
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("DOOR.SYS", testsupport::SerialDoorSys(60));
  DoorRun door({.directory = dir.path(),
                .arguments = {"QLEXOR.CFG"},
                .line = DoorLine::kSerialPort,
                .fakeTime = "2024-03-14 12:00:00",
                .sysopTerminal = true});
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  door.StopReading();
  door.Press(std::string(30, 'R'));
  ASSERT_TRUE(LineFull(door));
  const auto sysopSees = [&](const std::string& text) {
    return door.WaitFor([&] { return door.sysop().Text().find(text) != std::string::npos; });
  };

  door.PressSysop(kF10);
  ASSERT_TRUE(sysopSees("Sysop CHAT active at 12:00")) << door.sysop().Text();
  door.PressSysop("hello");
  EXPECT_TRUE(sysopSees("hello")) << door.sysop().Text();
  door.PressSysop("\x1b");
  ASSERT_TRUE(sysopSees("Sysop CHAT ended at 12:00")) << door.sysop().Text();
  door.PressSysop("\r");
  ASSERT_TRUE(sysopSees("Valid Keys")) << "the game's screen came back\n" << door.sysop().Text();

  EXPECT_EQ(door.sysop().RowText(25).substr(70, 3), " 60") << door.sysop().Text();
  door.PressSysop(kUp);
  EXPECT_TRUE(door.WaitFor([&] { return door.sysop().RowText(25).substr(70, 3) == " 65"; }))
      << door.sysop().Text();

  door.PressSysop(kF8);
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  const std::vector<std::string> back = dropfiles::DropFileLines::FromText(dir.Read("DOOR.SYS")).lines();
  ASSERT_GE(back.size(), 19u);
  EXPECT_EQ(back[18], "65") << "the board gets the caller's minutes with the sysop's five";
}

}  // namespace
