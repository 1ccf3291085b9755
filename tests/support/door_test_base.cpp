/*
 * Sets up the shared door fixture: the constructor opens the in-memory line and fills a remote
 * session, SetTime moves the hand-driven clock within the fixed day, and RowText reads characters
 * back off the local screen.
 */
#include "support/door_test_base.h"

namespace testsupport {

DoorTestBase::DoorTestBase() {
  // Opened first so the line reports IsOpen, which CarrierLost also needs before a hang-up can
  // show.
  line.OpenPort(1, 4, 3, false);
  dropfiles::DoorSession& s = door.session;
  s.ComPort = 1;
  s.ConnectSpeed = "38400";
  s.UserName = "JOHN DOE";
  s.DoorTitle = "Q-Lexor ";
  door.texts.VersionText = "1.4";
  s.ColourAllowed = true;
  // An hour left, the door started at 12:00, the caller on since 11:50.
  s.TimeLeftAtEntry = 60;
  s.TimeLeftMinutes = 60;
  // Minutes since midnight: 720 is 12:00 and 710 is 11:50.
  s.DoorStartMinute = 720;
  s.LogonMinute = 710;
  s.LogonTimeText = "11:50";
  door.startUp.SessionStarted = true;
  // The session's writing area.
  console.screen().SetWindow(1, 23);
}

DoorTestBase::~DoorTestBase() { line.ClosePort(); }

void DoorTestBase::SetTime(int hour, int minute, int second) {
  clock.Set(platform::LocalTime{2024, 3, 14, hour, minute, second, 0.0});
}

void DoorTestBase::MakeLocalSession() {
  door.session.ConnectSpeed = "LOCAL";
  door.session.LocalMode = true;
}

std::string DoorTestBase::RowText(int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(console.screen().At(row, column).ch);
  }
  return text;
}

}  // namespace testsupport
