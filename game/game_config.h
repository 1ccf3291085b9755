// The game's lines of the configuration file (platform/config_layout.h),
// and in local mode the session's lines of "QLEXOR.CFG".
#pragma once

#include <cstdint>

#include "dropfiles/door_session.h"
#include "game/game.h"
#include "platform/text_lines.h"

namespace game {

// Lines 1 to 4 for a local session: line 1 read and not kept, the BBS name
// with its trailing blanks removed, the sysop's names as written.
void ReadSessionLines(platform::TextLines& config, dropfiles::DoorSession& session);

// The next three lines: plays per day as the whole line, then the reserved
// number and the minimum plays for the scoreboard as numbers. Past the end
// of the file is run-time error 62; a minimum that does not fit 16 bits is
// run-time error 6.
GameConfig ReadGameLines(platform::TextLines& config);

}  // namespace game
