// The round as the caller plays it: dealing, the key wait, and the keys'
// actions.
#pragma once

#include <optional>
#include <string>

#include "game/game_run.h"

namespace game {

enum class RoundOutcome { kComplete, kQuit, kTimedOut };

inline constexpr int kIdleSeconds = 180;

// Waits for one key with the cursor on the current letter; the key in
// capitals, or nothing when 180 seconds passed without one.
std::optional<char> KeyWait(Game& game);

// Deals letters and acts on keys until the board is full, Q, or a time-out.
RoundOutcome PlayRound(Game& game);

// The whole screen again, with the round as it stands.
void Redraw(Game& game);
// The help text on a clear screen, then the game screen again.
void ShowHelp(Game& game);
// The colour bulletin on a clear screen (it ends with a press of ENTER),
// and the league's after it where the board is in a league.
void ShowScoreboard(Game& game);

}  // namespace game
