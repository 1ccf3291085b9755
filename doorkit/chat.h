// The two sysop interruptions: chat and the shell. Each keeps the game's
// screen, tells the caller, and gives the screen back afterwards; each
// gives why the session ends when it ends meanwhile.
#pragma once

#include <optional>

#include "doorkit/door_parts.h"
#include "doorkit/session_end.h"

namespace doorkit {

[[nodiscard]] std::optional<SessionEnd> SysopChat(DoorParts& door);
[[nodiscard]] std::optional<SessionEnd> DosShell(DoorParts& door);

}  // namespace doorkit
