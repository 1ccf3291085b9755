#include "support/door_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// True when one of the descriptors has input right now.
bool AnyInput(std::span<const int> handles) {
  std::vector<pollfd> fds;
  for (int h : handles) {
    if (h >= 0) fds.push_back(pollfd{h, POLLIN, 0});
  }
  if (fds.empty()) return false;
  if (poll(fds.data(), fds.size(), 0) <= 0) return false;
  for (const pollfd& p : fds) {
    if (p.revents & (POLLIN | POLLHUP)) return true;
  }
  return false;
}

doorkit::Door* MakeDoor(platform::LocalConsole& console, platform::SerialLine& line,
                        platform::ManualClock& clock, FakeWait& wait) {
  return new doorkit::Door(doorkit::DoorServices{console, line, clock, wait});
}

}  // namespace

void FakeWait::Wait(std::span<const int> handles, std::chrono::milliseconds timeout) {
  ++calls_;
  if (!keys_.Empty() || AnyInput(handles)) return;
  waited_ += timeout;
  clock_.AdvanceSeconds(static_cast<double>(timeout.count()) / 1000.0);
}

DoorFixture::DoorFixture()
    : doorPtr(MakeDoor(console, line, clock, wait)), door(*doorPtr) {
  setenv("GATEWERKS_COM1", pty.slaveName().c_str(), 1);
  int irq = 4;
  line.OpenPort(1, irq, 3, false);
  dropfiles::DoorSession& s = door.session;
  s.ComPort = 1;
  s.ComPortText = "COM1";
  s.ConnectSpeed = "38400";
  s.UserName = "JOHN DOE";
  s.DoorTitle = "Q-Lexor ";
  // An hour left, the door started at 12:00, the caller on since 11:50.
  s.TimeLeftAtEntry = 60;
  s.TimeLeftMinutes = 60;
  s.DoorStartMinute = 720;
  s.LogonMinute = 710;
  s.LogonTimeText = "11:50";
  door.SessionStarted = true;
  SetFlags(true, false, true, true);
  // The session's writing area.
  console.screen().SetWindow(1, 23);
  // The caller's terminal reads everything at once, so a long send never
  // waits on a full pseudo-terminal.
  reader_ = std::thread([this] {
    while (!stop_) {
      pollfd p{pty.master(), POLLIN, 0};
      if (poll(&p, 1, 10) > 0) DrainCaller();
    }
  });
}

DoorFixture::~DoorFixture() {
  stop_ = true;
  reader_.join();
  line.ClosePort();
}

void DoorFixture::SetFlags(bool ansi, bool local, bool colour, bool display) {
  door.session.AnsiTerminal = ansi;
  door.session.LocalMode = local;
  door.session.ColourAllowed = colour;
  door.session.ScreenDisplay = display;
  door.session.GraphicsText = ansi ? "GR" : "NG";
}

void DoorFixture::DrainCaller() {
  std::lock_guard<std::mutex> lock(mutex_);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(pty.master(), buffer, sizeof buffer);
    if (n <= 0) break;
    received_.append(buffer, static_cast<size_t>(n));
  }
}

std::string DoorFixture::CallerBytes() {
  // Bytes cross a pseudo-terminal asynchronously: wait until nothing more
  // has come for a short while.
  size_t seen = static_cast<size_t>(-1);
  for (int quiet = 0; quiet < 3;) {
    DrainCaller();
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

void DoorFixture::ClearCallerBytes() {
  CallerBytes();
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

void DoorFixture::SendCallerBytes(std::string_view bytes) {
  pty.Send(bytes);
  // Wait (at most two seconds) until the bytes can be read on the door's side.
  int handle = line.WaitHandle();
  if (handle < 0) return;
  pollfd p{handle, POLLIN, 0};
  poll(&p, 1, 2000);
}

void DoorFixture::PressKeys(std::string_view text) {
  for (char c : text) keys.Press(platform::PcKey::Char(static_cast<std::uint8_t>(c)));
}

std::string DoorFixture::RowText(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(console.screen().At(row, column).ch);
  }
  return text;
}

}  // namespace testsupport
