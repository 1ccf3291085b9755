// The door: its parts (doorkit/door_parts.h) wired together. It watches
// every key wait (the session's limits and the port's renewal, the status
// line every half minute, the sysop's keys) and every wait for the caller's
// line to take its text (the sysop's keys and the status line, while the
// session runs), and keeps the sysop's status bar; the door program makes
// one and hands it to the kit's operations, each of which takes the part or
// role it uses.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/key_input.h"
#include "doorkit/screen.h"
#include "doorkit/sending.h"
#include "doorkit/session_end.h"
#include "platform/keys.h"

namespace doorkit {

class Door final : private KeyWaitWatch, private StatusBar, private SendingWatch, public DoorParts {
 public:
  explicit Door(const DoorServices& services) : DoorParts(services, *this, *this, *this) {}

 private:
  std::optional<SessionEnd> CheckTime(std::int32_t& lastKeySeconds) override;
  int SecondsToNextCheck(std::int32_t lastKeySeconds) const override;
  void HalfMinute() override;
  KeyEffect SysopKey(platform::PcKey key) override;
  void Redraw() override;
  bool SessionRuns() const override;
  bool MayWaitForLine() const override;
  Looks SleepForRoom(int roomHandle, std::chrono::milliseconds most) override;
  bool ServeWhileSending(const Looks& looks) override;
};

}  // namespace doorkit
