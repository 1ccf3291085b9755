// The sysop's side of the local console: status line and help bar on rows
// 24 and 25, and the sysop keys.
#pragma once

#include "doorkit/door.h"
#include "platform/keys.h"

namespace doorkit {

void ShowStatusLine(Door& door);
void ToggleHelpBar(Door& door);
// Applies a local key's sysop effect (time, level, toggles, shell, chat,
// drop to BBS, local display); keys without one do nothing.
void ApplySysopKey(Door& door, platform::PcKey key);

}  // namespace doorkit
