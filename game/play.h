// The round as the caller plays it: dealing, the key wait, and the keys'
// actions. What can end the session gives the ending back.
#pragma once

#include <optional>
#include <variant>

#include "doorkit/session_end.h"
#include "game/game_run.h"

namespace game {

inline constexpr int kIdleSeconds = 180;
// The text the ? key shows, from the door directory.
inline constexpr const char* kHelpFile = "QLEXOR.HLP";

// A key in capitals (NUL for ENTER alone), or why the session ends.
using KeyOrEnd = std::variant<char, doorkit::SessionEnd>;

// Waits for one key with the cursor on the current letter. When 180
// seconds pass without one, the caller reads that he is going back, and
// the session ends with the farewell.
KeyOrEnd KeyWait(Game& game);

// Deals letters and acts on keys until the board is full (nothing), or
// the session ends: Q (after the scoreboard), the idle time-out, or the
// door kit's own reasons.
std::optional<doorkit::SessionEnd> PlayRound(Game& game);

// The whole screen again, with the round as it stands.
void Redraw(Game& game);
// The help text on a clear screen, then the game screen again.
std::optional<doorkit::SessionEnd> ShowHelp(Game& game);
// The colour bulletin on a clear screen (it ends with a press of ENTER),
// and the league's after it where the board is in a league.
std::optional<doorkit::SessionEnd> ShowScoreboard(Game& game);
// The quit path: the scoreboard, a clear screen, back to the BBS with the
// farewell.
doorkit::SessionEnd Quit(Game& game);

}  // namespace game
