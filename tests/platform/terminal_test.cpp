// The sysop's terminal on a real pseudo-terminal: what curses draws is read
// back with a real terminal emulator, and key bytes written into the
// master side come out of ReadKey as PC key codes.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/local_console.h"
#include "support/pty_pair.h"
#include "support/standard_error.h"
#include "support/vterm_screen.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using testsupport::VtermScreen;

// A slave descriptor as a sysop's terminal has it before the program runs:
// blocking, line editing, echo, signal keys and XON/XOFF on.
int CookedSlave(testsupport::PtyPair& pty) {
  int fd = pty.OpenSlave();
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  termios tio{};
  tcgetattr(fd, &tio);
  tio.c_iflag |= ICRNL | IXON;
  tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tio.c_oflag |= OPOST | ONLCR;
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

class TerminalOnPty : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    slave_ = CookedSlave(pty_);
  }
  void TearDown() override { close(slave_); }

  std::unique_ptr<Terminal> Open(const char* type) {
    auto terminal = Terminal::OpenOn(slave_, slave_, type);
    if (terminal == nullptr) ADD_FAILURE() << "no terminal for " << type;
    return terminal;
  }

  // Waits as the door does (on the handle, no longer than a half-read key
  // allows) until `count` keys came or two seconds passed.
  static std::vector<PcKey> Keys(Terminal& terminal, std::size_t count) {
    std::vector<PcKey> keys;
    auto end = std::chrono::steady_clock::now() + milliseconds(2000);
    while (keys.size() < count && std::chrono::steady_clock::now() < end) {
      while (auto key = terminal.ReadKey()) keys.push_back(*key);
      if (keys.size() >= count) break;
      milliseconds timeout = terminal.PendingTimeout().value_or(milliseconds(200));
      pollfd p{terminal.WaitHandle(), POLLIN, 0};
      poll(&p, 1, static_cast<int>(timeout.count()));
    }
    return keys;
  }

  testsupport::PtyPair pty_;
  int slave_ = -1;
};

// Every cell, the cursor and its visibility of the emulator against the model.
void ExpectShows(const VtermScreen& shown, const ScreenModel& model, const char* what) {
  int mismatches = 0;
  for (int r = 1; r <= kScreenRows && mismatches < 5; ++r) {
    for (int c = 1; c <= kScreenColumns && mismatches < 5; ++c) {
      Cell cell = model.At(r, c);
      bool same = shown.HasCp437(r, c, cell.ch) && shown.CellForeground(r, c) == Foreground(cell.attr) &&
                  shown.CellBackground(r, c) == Background(cell.attr) &&
                  shown.Blink(r, c) == Blinking(cell.attr);
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << what << ": cell " << r << "," << c << " shows U+" << std::hex
                      << unsigned(shown.CellText(r, c)) << " colours " << std::dec
                      << shown.CellForeground(r, c) << "/" << shown.CellBackground(r, c) << " blink "
                      << shown.Blink(r, c) << ", model has byte " << int(cell.ch) << " attr 0x"
                      << std::hex << int(cell.attr) << "\n"
                      << shown.Text();
      }
    }
  }
  EXPECT_EQ(shown.CursorRow(), model.CursorRow()) << what;
  EXPECT_EQ(shown.CursorColumn(), model.CursorColumn()) << what;
  EXPECT_EQ(shown.CursorVisible(), model.CursorVisible()) << what;
}

// A door-like screen: a double box in yellow on blue with a shadow,
// blinking text, every PC colour as foreground, and a status line.
void DrawSample(ScreenModel& model) {
  model.Write("\x1b[0;37;40m\x1b[2J");
  model.Write("\x1b[2;3H\x1b[1;33;44m\xc9\xcd\xcd\xcd\xcd\xbb");
  model.Write("\x1b[3;3H\xba\x1b[1;33;40m\x1b[5;33;40mHI!\x1b[1;33;44m \xba\x1b[0;30;40m\xb1");
  model.Write("\x1b[4;3H\x1b[1;33;44m\xc8\xcd\xcd\xcd\xcd\xbc\x1b[1;30;40m\xb1");
  for (int fg = 0; fg < 16; ++fg) {
    static const char* kParts[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
                                     "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
    model.Write(std::string("\x1b[6;") + std::to_string(1 + fg * 2) + "H\x1b[" + kParts[fg] + ";47m\xdb" +
                "\x01");
  }
  model.Write("\x1b[0;32;41m\x1b[5;34;44m*\x1b[0m \xe1\x82\x9c\xfb");
  model.Write("\x1b[23;1H\x1b[0;36;40m" + std::string(80, '\xc4'));
  model.SetWindow(1, 25);
  model.Write("\x1b[24;1H\x1b[0;30;47m" + std::string(80, ' ') + "\x1b[24;2HNode 1 (LOCAL) SYSOP");
  model.Write("\x1b[25;1H\x1b[1;33;41mHOME=Help\x1b[0m");
  model.SetWindow(1, 23);
  model.MoveCursor(12, 40);
}

TEST_F(TerminalOnPty, DrawsTheModelCellByCell) {
  for (const char* type : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(type);
    auto terminal = Open(type);
    if (terminal == nullptr) return;
    EXPECT_EQ(terminal->HasSixteenColours(), std::string(type) == "xterm-256color");
    ScreenModel model;
    DrawSample(model);
    VtermScreen shown;
    terminal->Present(model);
    shown.Feed(pty_.ReadAvailable());
    ExpectShows(shown, model, "first frame");

    // A second frame redraws only what changed, and the result still matches.
    model.Write("\x1b[3;4H\x1b[0;37;44mOK ");
    model.Write("\x1b[6;1H\x1b[0;30;47m\xb3");
    model.MoveCursor(20, 5);
    terminal->Present(model);
    shown.Feed(pty_.ReadAvailable());
    ExpectShows(shown, model, "second frame");
    terminal.reset();
    pty_.ReadAvailable();
  }
}

TEST_F(TerminalOnPty, CursorShapeAndVisibility) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  ScreenModel model;
  VtermScreen shown;
  struct Step {
    int start, end;
    bool visible;
    int vtermShape;  // 1 block, 2 underline; 0 not checked (hidden)
  };
  const Step steps[] = {{6, 7, true, 2}, {4, 7, true, 1}, {6, 7, false, 0}, {6, 7, true, 2}};
  for (const Step& s : steps) {
    model.SetCursorShape(s.start, s.end);
    model.ShowCursor(s.visible);
    terminal->Present(model);
    shown.Feed(pty_.ReadAvailable());
    EXPECT_EQ(shown.CursorVisible(), s.visible) << s.start << "-" << s.end;
    if (s.vtermShape != 0) {
      EXPECT_EQ(shown.CursorShape(), s.vtermShape) << s.start << "-" << s.end;
    }
  }
}

// The local console and a caller's 8-bit terminal get the same door output:
// rows 1 to 23 must look the same on both, down to a box edge in column 80 of
// row 23 (no scroll on either side).
TEST_F(TerminalOnPty, LocalConsoleShowsWhatTheCallerSees) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  auto console = LocalConsole::OnTerminal(std::move(terminal));
  console->screen().SetWindow(1, 23);
  const std::string door =
      "\x1b[1;37;40m\x1b[2J"
      "\x1b[1;1f\x1b[1;36;40mQ-LEXOR\x1b[0m"
      "\x1b[3;10f\x1b[0;37;44m\xda\xc4\xc4\xc4\xc4\xbf\x1b[0m"
      "\x1b[4;10f\x1b[0;37;44m\xb3\x1b[1;33;40m\x1b[5;33;40mGO!\x1b[0;37;44m \xb3\x1b[0m"
      "\x1b[5;10f\x1b[0;37;44m\xc0\xc4\xc4\xc4\xc4\xd9\x1b[0m"
      "\x1b[7;1f\x1b[0;32;40mA line\r\nthen the next\x1b[0m"
      "\x1b[9;5f\x1b[1;31;40mred\x1b[0;34;40m\x1b[K\x1b[0m"
      "\x1b[22;1f\x1b[0;35;40m\xc9" + std::string(78, '\xcd') + "\xbb\x1b[0m"
      "\x1b[23;1f\x1b[0;35;40m\xc8" + std::string(78, '\xcd') + "\xbc"
      "\x1b[12;30f\x07";
  VtermScreen caller(25, 80, VtermScreen::Input::kBytes);
  caller.Feed(door);
  console->Write(door);
  VtermScreen local;
  local.Feed(pty_.ReadAvailable());
  for (int r = 1; r <= 23; ++r) {
    for (int c = 1; c <= 80; ++c) {
      auto callerByte = static_cast<std::uint8_t>(caller.CellText(r, c));
      EXPECT_EQ(local.CellText(r, c), Cp437ToUnicode(callerByte)) << r << "," << c << "\n" << local.Text();
      EXPECT_EQ(local.CellForeground(r, c), caller.CellForeground(r, c)) << r << "," << c;
      EXPECT_EQ(local.CellBackground(r, c), caller.CellBackground(r, c)) << r << "," << c;
      EXPECT_EQ(local.Blink(r, c), caller.Blink(r, c)) << r << "," << c;
    }
  }
  EXPECT_EQ(local.CursorRow(), caller.CursorRow());
  EXPECT_EQ(local.CursorColumn(), caller.CursorColumn());
  EXPECT_EQ(local.Bells(), 1);
  EXPECT_EQ(console->screen().Bells(), 1);
}

// Switched off, the terminal shows an empty screen while the console's own
// screen takes everything written; switched on, the terminal shows it all.
TEST_F(TerminalOnPty, AConsoleSwitchedOffKeepsItsScreenAndShowsItWhenOn) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  auto console = LocalConsole::OnTerminal(std::move(terminal));
  console->screen().SetWindow(1, 23);
  VtermScreen local;
  console->Write("\x1b[2J\x1b[2;3f\x1b[1;33;44mBOARD\x1b[0m");
  local.Feed(pty_.ReadAvailable());
  ASSERT_EQ(local.RowText(2), "  BOARD");
  console->SetShown(false);
  console->Write("\x1b[5;1f\x1b[0;32;40mwhile off\x1b[0m");
  local.Feed(pty_.ReadAvailable());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(local.RowText(row), "") << local.Text();
  EXPECT_FALSE(local.CursorVisible());
  console->SetShown(true);
  local.Feed(pty_.ReadAvailable());
  ExpectShows(local, console->screen(), "shown again");
  EXPECT_EQ(local.RowText(5), "while off");
}

// The console's own screen goes with curses when the program ends; its last
// words are written again on the terminal's normal screen, down to the
// cursor's row.
TEST_F(TerminalOnPty, TheLastWordsStayOnTheTerminalAfterTheEnd) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  auto console = LocalConsole::OnTerminal(std::move(terminal));
  console->screen().SetWindow(1, 23);
  console->Write("\x1b[2J\x1b[1;1f\r\n\x1b[1;33;40mReturning you to DOS   \x1b[0m\xb3");
  pty_.ReadAvailable();
  console.reset();
  // The terminal is back in its normal mode, which writes a new line as CR LF.
  const std::string after = pty_.ReadAvailable();
  const std::size_t normalScreen = after.rfind("\x1b[?1049l");
  ASSERT_NE(normalScreen, std::string::npos);
  const std::string lastWords = "\r\nReturning you to DOS   \u2502\r\n";
  ASSERT_GE(after.size(), lastWords.size());
  EXPECT_EQ(after.substr(after.size() - lastWords.size()), lastWords);
  EXPECT_GT(after.size() - lastWords.size(), normalScreen);
}

// A line meant for standard error while curses holds the terminal (which
// may well be standard error too) waits until the terminal is given back,
// so that the console's screen cannot cover it.
TEST_F(TerminalOnPty, AReportForStandardErrorWaitsUntilTheTerminalIsGivenBack) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  auto console = LocalConsole::OnTerminal(std::move(terminal));
  testsupport::StandardErrorCapture standardError;
  console->ReportOnStandardError("Gatewerks: ERROR #  61  in Line 0");
  EXPECT_EQ(standardError.Taken(), "");
  console.reset();
  EXPECT_EQ(standardError.Taken(), "Gatewerks: ERROR #  61  in Line 0\n");
}

TEST_F(TerminalOnPty, SuspendAndResumeRedrawTheScreen) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  ScreenModel model;
  DrawSample(model);
  terminal->Present(model);
  pty_.ReadAvailable();
  terminal->Suspend();
  EXPECT_EQ(terminal->WaitHandle(), -1);  // the shell has the keyboard
  termios tio{};
  tcgetattr(slave_, &tio);
  EXPECT_TRUE(tio.c_lflag & ECHO) << "the shell gets the terminal back in its normal mode";
  EXPECT_TRUE(tio.c_lflag & ICANON);
  terminal->Resume();
  tcgetattr(slave_, &tio);
  EXPECT_FALSE(tio.c_lflag & (ECHO | ICANON | ISIG));
  VtermScreen shown;
  shown.Feed("\x1b[2J$ exit\r\n");  // what the shell left
  shown.Feed(pty_.ReadAvailable());
  terminal->Present(model);
  shown.Feed(pty_.ReadAvailable());
  ExpectShows(shown, model, "after the shell");
}

struct KeyCase {
  std::vector<std::string> sends;  // written one after the other
  std::vector<PcKey> keys;
};

TEST_F(TerminalOnPty, KeysTypedOnTheTerminal) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  pty_.ReadAvailable();
  auto C = PcKey::Char;
  auto X = PcKey::Extended;
  const KeyCase cases[] = {
      {{"\x1bOP", "\x1bOQ\x1b[13~\x1b[14~"}, {X(59), X(60), X(61), X(62)}},
      {{"\x1b[15~\x1b[17~\x1b[1", "8~\x1b[19~\x1b[20~\x1b[21~"}, {X(63), X(64), X(65), X(66), X(67), X(68)}},
      {{"\x1b[[A\x1b[[E"}, {X(59), X(63)}},                               // Linux console
      {{"\x1b[1;5P\x1b[1;5R", "\x1b[15;5~\x1b[21;5~"}, {X(94), X(96), X(98), X(103)}},
      {{"\x1bx\x1bN"}, {X(45), X(49)}},
      {{"\x1b[A\x1b[B\x1b[C\x1b[D"}, {X(72), X(80), X(77), X(75)}},
      {{"\x1b[H\x1b[F\x1b[1~\x1b[4~"}, {X(71), X(79), X(71), X(79)}},
      {{"\x1b[1;5H\x1b[1;5F"}, {X(119), X(117)}},
      {{"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, {X(73), X(81), X(82), X(83)}},
      {{"\x7f\x08\r"}, {C(8), C(8), C(13)}},
      {{"\x13\x11\x03\x1a"}, {C(19), C(17), C(3), C(26)}},  // no flow control, no signals
      {{"\xc3\xa9"}, {C(0x82)}},
      {{"\x1b"}, {C(27)}},                                      // a lone ESC, after the delay
      {{"\x1b", "[A"}, {X(72)}},
  };
  for (const KeyCase& c : cases) {
    for (const std::string& s : c.sends) pty_.Send(s);
    auto keys = Keys(*terminal, c.keys.size());
    std::string sent;
    for (const std::string& s : c.sends) sent += s;
    ASSERT_EQ(keys.size(), c.keys.size()) << testing::PrintToString(sent);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].code(), c.keys[i].code()) << testing::PrintToString(sent) << " key " << i;
    }
  }
  EXPECT_EQ(pty_.ReadAvailable(milliseconds(20)), "") << "keys must not be echoed";
}

TEST_F(TerminalOnPty, PendingTimeoutOnlyWhileAKeyIsHalfRead) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  EXPECT_FALSE(terminal->PendingTimeout().has_value());
  pty_.Send("\x1b");
  pollfd p{terminal->WaitHandle(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_FALSE(terminal->ReadKey().has_value());  // might be the start of a sequence
  auto timeout = terminal->PendingTimeout();
  ASSERT_TRUE(timeout.has_value());
  EXPECT_LE(*timeout, Terminal::kEscapeDelay);
}

TEST_F(TerminalOnPty, AHungUpTerminalIsNoLongerWaitedOn) {
  auto terminal = Open("xterm-256color");
  if (terminal == nullptr) return;
  pty_.Send("k");
  auto keys = Keys(*terminal, 1);
  ASSERT_EQ(keys.size(), 1u);
  pty_.CloseMaster();
  pollfd p{terminal->WaitHandle(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);  // the hang-up wakes the wait once
  EXPECT_FALSE(terminal->ReadKey().has_value());
  EXPECT_EQ(terminal->WaitHandle(), -1);
}

}  // namespace
}  // namespace platform
