/*
 * Keeps one round's board as seven characters, kEmptySquare marking an open one, beside the
 * discard string. Each word is filled or read through its three indices in kWordSquares, so a
 * letter on square 2 or 4 counts in two words. StartRound resets the board first, and placing or
 * discarding clears letterWaiting.
 */
#include "game/round.h"

#include <algorithm>

namespace game {

namespace {

const std::array<std::size_t, kWordLength>& SquaresOf(int word) {
  // at() throws std::out_of_range for a word outside 1 to 3.
  return kWordSquares.at(static_cast<std::size_t>(word - 1));
}

}  // namespace

void StartRound(RoundState& round) {
  round.squares.fill(kEmptySquare);
  round.discards.clear();
  round.roundTotal = 0;
  round.wordScore = 0;
}

std::optional<Square> PlaceInWord(RoundState& round, int word) {
  for (std::size_t square : SquaresOf(word)) {
    if (round.squares[square] != kEmptySquare) continue;
    round.squares[square] = round.currentLetter;
    round.letterWaiting = false;
    return kSquarePlaces[square];
  }
  return std::nullopt;
}

std::string WordText(const RoundState& round, int word) {
  std::string text;
  for (std::size_t square : SquaresOf(word)) {
    if (round.squares[square] == kEmptySquare) break;
    text += round.squares[square];
  }
  return text;
}

bool CanDiscard(const RoundState& round) { return round.discards.size() < kMostDiscards; }

bool DiscardLetter(RoundState& round) {
  if (!CanDiscard(round)) return false;
  round.discards += round.currentLetter;
  round.letterWaiting = false;
  return true;
}

bool RoundComplete(const RoundState& round) {
  return std::none_of(round.squares.begin(), round.squares.end(),
                      [](char letter) { return letter == kEmptySquare; });
}

// Discard 1 stands at column 56 and discard 10 at column 74, two columns apart.
Square DiscardSquare(int i) { return Square{7, 2 * i + 54}; }

}  // namespace game
