// Layers on the caller's line for today's boards, over a line in memory:
// telnet's rules on a raw connection, UTF-8 for a caller's terminal that
// shows it, the cursor sent home after a clear, and the probe that finds
// out whether the caller's terminal is UTF-8.
#include "doorkit/line_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/terminal_probe.h"
#include "support/door_fixture.h"
#include "support/memory_line.h"

namespace {

const std::string IAC = "\xff";

// Everything the door can read from the line now.
std::string ReadAll(doorkit::CallerLine& line) {
  std::string read;
  while (line.CharsWaiting()) read += static_cast<char>(line.ReadChar());
  return read;
}

TEST(TelnetLayer, OffersItsOptionsOnceAndSpeaksTelnet) {
  testsupport::MemoryLine raw;
  doorkit::TelnetLayer line(raw);
  line.OpenPort(1, 0, 3, true);
  const std::string opening = IAC + "\xfb\x01" + IAC + "\xfb\x03" + IAC + "\xfb" +
                              std::string(1, '\0') + IAC + "\xfd\x03" + IAC + "\xfd" +
                              std::string(1, '\0');
  EXPECT_EQ(raw.Received(), opening);
  line.ClosePort();
  line.OpenPort(1, 0, 3, true);  // the port renewed: the connection is the same
  EXPECT_EQ(raw.Received(), opening);

  raw.ClearReceived();
  raw.Type(IAC + "\xfb\x1f" + "1" + IAC + IAC + "\r" + std::string(1, '\0') + "q\r\n");
  EXPECT_EQ(ReadAll(line), "1\xff\rq\r");
  EXPECT_EQ(raw.Received(), IAC + "\xfe\x1f");  // the window size is refused

  raw.ClearReceived();
  line.SendText("\xdb\xff\x1b[2J");
  EXPECT_EQ(raw.Received(), "\xdb\xff\xff\x1b[2J");
}

TEST(TelnetLayer, AnInheritedConnectionGetsTheOfferToo) {
  testsupport::MemoryLine raw;
  doorkit::TelnetLayer line(raw);
  line.OpenInherited(7);
  EXPECT_EQ(raw.InheritedHandle(), 7);
  EXPECT_EQ(raw.Received().substr(0, 3), IAC + "\xfb\x01");
}

TEST(Utf8Layer, BytesPassAsTheyAreUntilTheCallerShowsUtf8) {
  testsupport::MemoryLine raw;
  doorkit::Utf8Layer line(raw);
  line.SendText("\xc9\xcd\xbb\x1b[2J");
  raw.Type("\x82");
  EXPECT_EQ(raw.Received(), "\xc9\xcd\xbb\x1b[2J");
  EXPECT_EQ(ReadAll(line), "\x82");

  line.SetCallerUtf8(true);
  raw.ClearReceived();
  line.SendText("\x1b[1;33;44m\xc9\xcd\xbb\x1b[2Jx");
  EXPECT_EQ(raw.Received(), "\x1b[1;33;44m\u2554\u2550\u2557\x1b[2J\x1b[Hx");
  raw.Type("\u00e9\u2591q");  // e acute, light shade, q
  EXPECT_EQ(ReadAll(line), "\x82\xb0q");
}

TEST(Utf8Layer, HomeAfterClearForTerminalsOfTheXtermFamily) {
  testsupport::MemoryLine raw;
  doorkit::Utf8Layer line(raw);
  line.SetHomeAfterClear(true);
  line.SendText("\x1b[1;37;40m\x1b[2J\xdb\x1b[2J");
  EXPECT_EQ(raw.Received(), "\x1b[1;37;40m\x1b[2J\x1b[H\xdb\x1b[2J\x1b[H");
}

// The fixture's wait, with a terminal that answers the door's two
// cursor-position requests at its first wait.
class AnsweringWait final : public platform::EventWait {
 public:
  AnsweringWait(platform::EventWait& inner, testsupport::MemoryLine& line)
      : inner_(inner), line_(line) {}
  std::string answer;
  void WaitOn(std::span<platform::Watched> watched, std::chrono::milliseconds timeout) override {
    line_.Type(answer);
    answer.clear();
    inner_.WaitOn(watched, timeout);
  }

 private:
  platform::EventWait& inner_;
  testsupport::MemoryLine& line_;
};

class CharsetProbe : public testsupport::DoorFixture {
 protected:
  CharsetProbe() {
    probing.session = door.session;
    probing.startUp.AskCharset = true;
  }
  doorkit::Utf8Layer layer{line};
  AnsweringWait answering{wait, line};
  doorkit::Door probing{doorkit::DoorServices{console, layer, clock, answering}};
};

TEST_F(CharsetProbe, ATerminalMovedOneColumnByAThreeByteCharacterIsUtf8) {
  answering.answer = "\x1b[12;1R\x1b[12;2R";
  doorkit::ProbeCharset(probing);
  EXPECT_TRUE(layer.CallerUtf8());
  EXPECT_EQ(CallerBytes(), "\r\x1b[6n\xe2\x94\x80\x1b[6n\r\x1b[K");
}

TEST_F(CharsetProbe, ATerminalMovedThreeColumnsStaysPc) {
  answering.answer = "\x1b[12;1R\x1b[12;4R";
  doorkit::ProbeCharset(probing);
  EXPECT_FALSE(layer.CallerUtf8());
}

TEST_F(CharsetProbe, NoAnswerWithinTwoSecondsStaysPc) {
  doorkit::ProbeCharset(probing);
  EXPECT_FALSE(layer.CallerUtf8());
  EXPECT_GE(wait.waited(), std::chrono::milliseconds(1900));
  EXPECT_LE(wait.waited(), std::chrono::milliseconds(2100));
}

TEST_F(CharsetProbe, NotAskedOrNoAnsiNothingIsSent) {
  probing.startUp.AskCharset = false;
  doorkit::ProbeCharset(probing);
  probing.startUp.AskCharset = true;
  probing.session.AnsiTerminal = false;
  doorkit::ProbeCharset(probing);
  EXPECT_EQ(CallerBytes(), "");
}

// A report out of range is no answer, whatever its column says: the caller
// stays on the PC's characters and the door goes on.
TEST_F(CharsetProbe, AReportOutOfRangeIsNoAnswer) {
  const std::string answers[] = {
      "\x1b[12;1R\x1b[12;" + std::string(20, '9') + "R",  // twenty digits
      "\x1b[12;" + std::string(20, '0') + "R\x1b[12;1R",   // column 0, however written
      "\x1b[0;1R\x1b[0;2R",                              // row 0
      "\x1b[1;9999R\x1b[1;10000R",                       // one past the largest column
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer.substr(1));
    answering.answer = answer;
    EXPECT_NO_THROW(doorkit::ProbeCharset(probing));
    EXPECT_FALSE(layer.CallerUtf8());
  }
}

// The answer's reports read whole, the junk around them passed over.
TEST_F(CharsetProbe, ReportsAmongOtherBytesAreFound) {
  answering.answer = "x\x1b[A\x1b[5;1Rjunk\x1b[5;2R";
  doorkit::ProbeCharset(probing);
  EXPECT_TRUE(layer.CallerUtf8());
}

}  // namespace
