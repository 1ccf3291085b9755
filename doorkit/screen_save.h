// SCRSAVE: the local text screen copied whole, and given back to both
// screens afterwards.
#pragma once

#include "doorkit/screen.h"
#include "platform/local_console.h"
#include "platform/screen_model.h"

namespace doorkit {

platform::SavedScreen SCRSAVE(const platform::LocalConsole& console);
// Clears both screens and sends rows 1 to 23 of a saved screen again.
void RedisplayScreen(const Screen& screen, const platform::SavedScreen& saved);

}  // namespace doorkit
