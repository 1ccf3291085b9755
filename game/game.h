// The word game's own records: the three configuration lines the game keeps
// for the whole run, and the state of one round on the Z-shaped board.
#pragma once

#include <array>
#include <cstddef>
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

inline constexpr std::size_t kSquareCount = 7;
inline constexpr std::size_t kWordLength = 3;
inline constexpr std::size_t kMostDiscards = 10;
// What an empty square holds.
inline constexpr char kEmptySquare = ' ';

// One round: the seven squares of the Z-shaped board, on which three
// three-letter words share their corners (game/round.h), the discards, and
// the letter waiting for a home.
struct RoundState {
  // Capitals placed so far, in board order: word 1 along the top, word 2
  // down the middle, word 3 along the bottom.
  std::array<char, kSquareCount> squares = {kEmptySquare, kEmptySquare, kEmptySquare,
                                            kEmptySquare, kEmptySquare, kEmptySquare,
                                            kEmptySquare};
  std::string discards;  // in order, 10 at most
  char currentLetter = ' ';
  bool letterWaiting = false;  // the current letter still waits for a home
  int roundTotal = 0;
  int wordScore = 0;
};

}  // namespace game
