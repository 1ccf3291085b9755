// One run of the game: what the game keeps from the start of the session
// to its end, besides the door itself.
#pragma once

#include <string>

#include "doorkit/door.h"
#include "game/dictionary.h"
#include "game/game.h"
#include "game/game_screen.h"
#include "game/letters.h"
#include "records/player_record.h"

namespace game {

// Everything the game keeps for the run besides the door itself.
struct Game {
  explicit Game(doorkit::Door& d) : door(d), screen(d.screen), draw(d.clock) {}

  doorkit::Door& door;
  GameScreen screen;  // the game's texts, each in its own style
  GameConfig config;
  RoundState round;
  Dictionary dictionary;
  records::PlayerRecord player;
  LetterDraw draw;
  std::string commandLine;  // as the run-time gives it: upper case, trailing blanks kept
  std::string commandWord;  // "NEW" once the high-score file was created afresh
};

// The title line of the game screen: the door's title, "v" and the version.
inline std::string TitleLine(const Game& game) {
  return game.door.session.DoorTitle + "v" + game.door.texts.VersionText;
}

}  // namespace game
