// The rules of one round on the board, without any drawing: the board as a
// table of seven squares, three of them to each word and the corners shared,
// where each placed letter goes, and the discards. The screen follows from
// the squares these return.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "game/game.h"

namespace game {

// A square of the board on the screen.
struct Square {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(Square, Square) = default;
};

// Where each of the board's seven squares stands on the screen.
inline constexpr std::array<Square, kSquareCount> kSquarePlaces = {
    {{7, 8}, {7, 15}, {7, 22}, {11, 22}, {15, 22}, {15, 29}, {15, 36}}};

// The squares of words 1 to 3, positions 1 to 3: position 3 of word 1 is
// position 1 of word 2, position 3 of word 2 position 1 of word 3.
inline constexpr int kWordCount = 3;
inline constexpr std::array<std::array<std::size_t, kWordLength>, kWordCount> kWordSquares = {
    {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}};

// The round start: an empty board and no discards, totals 0.
void StartRound(RoundState& round);

// Places the current letter in word `word` (1 to 3), on the first of the
// word's squares that is still empty, and returns where that square stands;
// nothing (the letter still waits) when the word is already full. A letter
// on a shared square belongs to both its words at once.
std::optional<Square> PlaceInWord(RoundState& round, int word);

// Word `word` (1 to 3) as far as it is placed: the letters on its squares
// from position 1 up to the first empty one.
std::string WordText(const RoundState& round, int word);

// Discards the current letter; false when ten are already discarded.
bool DiscardLetter(RoundState& round);
bool CanDiscard(const RoundState& round);

// All seven squares are filled.
bool RoundComplete(const RoundState& round);

// Where discard i (1 to 10) is shown: row 7, column 2 x i + 54.
Square DiscardSquare(int i);

}  // namespace game
