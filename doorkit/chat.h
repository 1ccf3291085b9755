// SCRSAVE and the two sysop interruptions: chat and the shell.
#pragma once

#include "doorkit/door.h"
#include "platform/screen_model.h"

namespace doorkit {

platform::SavedScreen SCRSAVE(const Door& door);
// Clears both screens and sends rows 1 to 23 of a saved screen again.
void RedisplayScreen(Door& door, const platform::SavedScreen& saved);
void SysopChat(Door& door);
void DosShell(Door& door);

}  // namespace doorkit
