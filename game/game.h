// The word game's own records: the three configuration lines the game keeps
// for the whole run, and the state of one round on the Z-shaped board.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Configuration lines 5 to 7, read once and not changed.
struct GameConfig {
  // Completed rounds allowed per caller per day, kept exactly as written so
  // that the refusal and the statistics panel show it as the sysop typed it.
  std::string playsPerDay;
  double reservedNumber = 0;  // read and carried; nothing depends on it
  std::int16_t minPlaysForScoreboard = 0;
};

// One round: three three-letter words whose corner squares are shared
// (position 3 of word 1 is position 1 of word 2, position 3 of word 2 is
// position 1 of word 3), the discards, and the letter waiting for a home.
struct RoundState {
  std::string Word1, Word2, Word3;  // capitals placed so far, 3 at most
  std::string Discards;             // in order, 10 at most
  char CurrentLetter = ' ';
  bool LetterWaiting = false;  // the current letter still waits for a home
  int RoundTotal = 0;
  int WordScore = 0;
};

inline constexpr std::size_t kWordLength = 3;
inline constexpr std::size_t kMostDiscards = 10;

}  // namespace game
