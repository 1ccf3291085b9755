// The sysop's keys on the local keyboard: time, level, the BBS's toggles,
// the help bar, the local display, chat, the shell and the drop to the BBS.
#pragma once

#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"
#include "platform/keys.h"

namespace doorkit {

// Applies a local key's sysop effect; keys without one do nothing. Gives
// why the session ends when the key ends it (F8), or a chat or shell it
// opened ends with the session.
[[nodiscard]] std::optional<SessionEnd> ApplySysopKey(DoorParts& door, platform::PcKey key);

// The HOME key: the help bar instead of the status line, or back. The help
// bar names the keys of the table ApplySysopKey acts by, as that table
// words them, with the marks of the flags they toggle.
void ToggleHelpBar(DoorParts& door);

}  // namespace doorkit
