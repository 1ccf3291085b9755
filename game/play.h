// One run of the game: its named state, and the round as the caller plays
// it: dealing, the key wait, and the keys' actions.
#pragma once

#include <optional>
#include <string>

#include "doorkit/door.h"
#include "doorkit/screen_message.h"
#include "game/dictionary.h"
#include "game/game.h"
#include "game/letters.h"
#include "records/player_record.h"

namespace game {

// Everything the game keeps for the run besides the door itself.
struct Game {
  explicit Game(doorkit::Door& d) : door(d), draw(d.clock) {}

  doorkit::Door& door;
  doorkit::ScreenMessage message;
  GameConfig config;
  RoundState round;
  Dictionary dictionary;
  records::PlayerRecord player;
  LetterDraw draw;
  std::string commandLine;  // as the run-time gives it: upper case, trailing blanks kept
  std::string commandWord;  // "NEW" once the high-score file was created afresh
};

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
