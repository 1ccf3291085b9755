// Scoring a finished round: word 1 counts once, word 2 twice, word 3 three
// times; a word the dictionary refuses scores 0. Then the results box, the
// player's record, the champion and the lists.
#pragma once

#include <array>
#include <optional>

#include "doorkit/session_end.h"
#include "game/dictionary.h"
#include "game/game.h"
#include "game/game_run.h"

namespace game {

// The three weighted scores as shown, and the round total.
struct RoundScores {
  std::array<int, 3> shown{};
  int total = 0;
};

// Checks the three words and scores them; sets roundTotal and leaves
// wordScore at 0, as after the last word.
RoundScores ScoreWords(RoundState& round, const Dictionary& dictionary);

// The finished round: scores in the results box over the board, the
// player's record saved, the champion and the lists brought up to date, a
// key awaited and the box removed. An ending when the session ends at the
// key wait (the round has been counted by then).
std::optional<doorkit::SessionEnd> ScoreRound(Game& game);

}  // namespace game
