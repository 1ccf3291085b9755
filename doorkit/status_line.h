// The sysop's side of the local console: the status line and the help bar
// on rows 24 and 25.
#pragma once

#include "doorkit/door_parts.h"
#include "platform/screen_model.h"

namespace doorkit {

// Brings the times up to date and, with the display on, draws the status line.
void ShowStatusLine(DoorParts& door);
// The HOME key: the help bar instead of the status line, or back.
void ToggleHelpBar(DoorParts& door);

// Rows 24 and 25 blanked in the bars' colours.
void BlankStatusRows(platform::ScreenModel& screen);

}  // namespace doorkit
