// The sysop's side of the local console: the status line and the help bar
// on rows 24 and 25. What the help bar says comes from the sysop's keys
// (doorkit/sysop_keys.h).
#pragma once

#include <string_view>

#include "doorkit/door_parts.h"
#include "platform/screen_model.h"

namespace doorkit {

// Brings the times up to date and, with the display on, draws the status line.
void ShowStatusLine(DoorParts& door);
// The help bar in the bars' colours: the node and `keys` on row 24,
// `functionKeys` on row 25 from column 1.
void DrawHelpBar(DoorParts& door, std::string_view keys, std::string_view functionKeys);

// Rows 24 and 25 blanked in the bars' colours.
void BlankStatusRows(platform::ScreenModel& screen);

}  // namespace doorkit
