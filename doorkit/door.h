// The door: its parts (doorkit/door_parts.h) wired together. It watches
// every key wait (the session's limits and the port's renewal, the status
// line every half minute, the sysop's keys) and keeps the sysop's status
// bar; the door program makes one and hands it to the kit's operations,
// each of which takes the part or role it uses.
#pragma once

#include <cstdint>
#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/key_input.h"
#include "doorkit/screen.h"
#include "doorkit/session_end.h"
#include "platform/keys.h"

namespace doorkit {

class Door final : private KeyWaitWatch, private StatusBar, public DoorParts {
 public:
  explicit Door(const DoorServices& services) : DoorParts(services, *this, *this) {}

 private:
  std::optional<SessionEnd> CheckTime(std::int32_t& lastKeySeconds) override;
  void HalfMinute() override;
  KeyEffect SysopKey(platform::PcKey key) override;
  void Redraw() override;
};

}  // namespace doorkit
