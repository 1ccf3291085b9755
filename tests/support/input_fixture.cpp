#include "support/input_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testsupport {

namespace {

// True when one of the descriptors has input (or hung up) right now.
bool AnyInput(std::span<const int> handles) {
  std::vector<pollfd> fds;
  for (int h : handles) {
    if (h >= 0) fds.push_back(pollfd{h, POLLIN, 0});
  }
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return false;
  return std::any_of(fds.begin(), fds.end(),
                     [](const pollfd& p) { return (p.revents & (POLLIN | POLLHUP)) != 0; });
}

bool SameTime(const platform::LocalTime& a, const platform::LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

}  // namespace

void TimedKeyboard::PressAfter(double seconds, platform::PcKey key) {
  lastDue_ = std::max(lastDue_, waited_) + std::llround(seconds * 1000.0);
  keys_.push_back(TimedKey{lastDue_, key});
}

void TimedKeyboard::PressText(std::string_view text) {
  for (char c : text) Press(platform::PcKey::Char(static_cast<std::uint8_t>(c)));
}

std::optional<platform::PcKey> TimedKeyboard::ReadKey() {
  if (!KeyDue()) return std::nullopt;
  platform::PcKey key = keys_.front().key;
  keys_.pop_front();
  return key;
}

void StepWait::Wait(std::span<const int> handles, std::chrono::milliseconds timeout) {
  ++calls_;
  if (keys_.KeyDue() || AnyInput(handles)) return;
  long long step = timeout.count();
  const long long untilKey = keys_.UntilNextKey();
  if (untilKey > 0 && untilKey < step) step = untilKey;
  if (!started_ || !SameTime(clock_.Now(), lastSet_)) {
    base_ = clock_.Now();
    waitedSinceBase_ = 0;
    started_ = true;
  }
  waitedSinceBase_ += step;
  platform::ManualClock moved(base_);
  moved.AdvanceSeconds(static_cast<double>(waitedSinceBase_) / 1000.0);
  clock_.Set(moved.Now());
  lastSet_ = moved.Now();
  keys_.Waited(step);
}

InputFixture::InputFixture() {
  setenv("GATEWERKS_COM1", pty.slaveName().c_str(), 1);
  int irq = 4;
  line.OpenPort(1, irq, 3, false);
  dropfiles::DoorSession& s = door.session;
  s.ComPort = 1;
  s.ComPortText = "COM1";
  s.Node = 1;
  s.UserName = "JOHN DOE";
  s.BbsName = "The Test BBS";
  s.DoorTitle = "Q-Lexor ";
  s.ConnectSpeed = "38400";
  s.DropFileType = dropfiles::DropFileType::kDoorSys;
  s.TimeLeftAtEntry = 60;
  s.TimeLeftMinutes = 60;
  s.DoorStartMinute = 720;
  s.LogonMinute = 710;
  s.LogonTimeText = "11:50";
  s.LastDateOn = "03-13-24";
  s.TimesOn = 7;
  door.SessionStarted = true;
  door.CommandLine = "QLEXOR.CFG";
  SetFlags(true, false, true);
  s.ColourAllowed = true;
  console.screen().SetWindow(1, 23);
  reader_ = std::thread([this] {
    while (!stop_) {
      pollfd p{pty.master(), POLLIN, 0};
      if (poll(&p, 1, 10) > 0) Drain();
    }
  });
}

InputFixture::~InputFixture() {
  stop_ = true;
  reader_.join();
  line.ClosePort();
}

void InputFixture::SetTime(int hour, int minute, int second) {
  clock.Set(platform::LocalTime{2024, 3, 14, hour, minute, second, 0.0});
}

void InputFixture::SetFlags(bool ansi, bool local, bool display) {
  door.session.AnsiTerminal = ansi;
  door.session.LocalMode = local;
  door.session.ScreenDisplay = display;
}

void InputFixture::MakeLocalSession() {
  door.session.ConnectSpeed = "LOCAL";
  door.session.LocalMode = true;
}

void InputFixture::Drain() {
  std::lock_guard<std::mutex> lock(mutex_);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pty.master(), buffer, sizeof buffer);
    if (n <= 0) break;
    received_.append(buffer, static_cast<size_t>(n));
  }
}

std::string InputFixture::CallerBytes() {
  size_t seen = static_cast<size_t>(-1);
  for (int quiet = 0; quiet < 3;) {
    Drain();
    size_t now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now = received_.size();
    }
    quiet = (now == seen) ? quiet + 1 : 0;
    seen = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void InputFixture::ClearCallerBytes() {
  CallerBytes();
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

void InputFixture::SendCallerBytes(std::string_view bytes) {
  pty.Send(bytes);
  pollfd p{line.WaitHandle(), POLLIN, 0};
  poll(&p, 1, 2000);
}

int InputFixture::CallerBells() {
  const std::string bytes = CallerBytes();
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\a'));
}

std::string InputFixture::RowText(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(console.screen().At(row, column).ch);
  }
  return text;
}

}  // namespace testsupport
