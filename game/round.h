// The rules of one round on the board, without any drawing: where each
// placed letter goes, how the shared corner squares complete the words, and
// the discards. The screen follows from the squares these return.
#pragma once

#include <optional>

#include "game/game.h"

namespace game {

// A square of the board on the screen.
struct Square {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(Square, Square) = default;
};

// The squares of each word's positions 1 to 3 (corner squares shared).
inline constexpr Square kWord1Squares[3] = {{7, 8}, {7, 15}, {7, 22}};
inline constexpr Square kWord2Squares[3] = {{7, 22}, {11, 22}, {15, 22}};
inline constexpr Square kWord3Squares[3] = {{15, 22}, {15, 29}, {15, 36}};
inline constexpr Square kAllSquares[7] = {{7, 8},   {7, 15},  {7, 22}, {11, 22},
                                          {15, 22}, {15, 29}, {15, 36}};

// The round start: empty words and discards, totals 0.
void StartRound(RoundState& round);

// Each places the current letter and returns the square it now stands on,
// or nothing (the letter still waits) when the word is already full.
std::optional<Square> PlaceInWord1(RoundState& round);
std::optional<Square> PlaceInWord2(RoundState& round);
std::optional<Square> PlaceInWord3(RoundState& round);

// Discards the current letter; false when ten are already discarded.
bool DiscardLetter(RoundState& round);
bool CanDiscard(const RoundState& round);

// All seven squares are filled (nine letters in the three words).
bool RoundComplete(const RoundState& round);

// Where discard i (1 to 10) is shown: row 7, column 2 x i + 54.
Square DiscardSquare(int i);

}  // namespace game
