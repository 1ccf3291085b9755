#include "game/round.h"

namespace game {

void StartRound(RoundState& round) {
  round.Word1.clear();
  round.Word2.clear();
  round.Word3.clear();
  round.Discards.clear();
  round.RoundTotal = 0;
  round.WordScore = 0;
}

// The length tests below are made one after another on the word as it
// stands at each test, so a letter that completes a word from a shared
// square is seen by none of the later tests.

std::optional<Square> PlaceInWord1(RoundState& round) {
  if (round.Word1.size() == 3) return std::nullopt;
  const char letter = round.CurrentLetter;
  round.LetterWaiting = false;
  round.Word1 += letter;
  Square square;
  if (round.Word1.size() == 3) {
    square = kWord1Squares[2];
    if (round.Word2.empty()) round.Word2 = std::string(1, letter);
  }
  if (round.Word1.size() == 2) {
    square = kWord1Squares[1];
    if (!round.Word2.empty()) round.Word1 += round.Word2[0];
  }
  if (round.Word1.size() == 1) square = kWord1Squares[0];
  return square;
}

std::optional<Square> PlaceInWord2(RoundState& round) {
  if (round.Word2.size() == 3) return std::nullopt;
  const char letter = round.CurrentLetter;
  round.LetterWaiting = false;
  round.Word2 += letter;
  Square square;
  if (round.Word2.size() == 3) {
    square = kWord2Squares[2];
    if (round.Word3.empty()) round.Word3 = std::string(1, round.Word2.back());
  }
  if (round.Word2.size() == 2) {
    square = kWord2Squares[1];
    if (!round.Word3.empty()) round.Word2 += round.Word3[0];
  }
  if (round.Word2.size() == 1) {
    square = kWord2Squares[0];
    if (round.Word1.size() == 2) round.Word1 += letter;
  }
  return square;
}

std::optional<Square> PlaceInWord3(RoundState& round) {
  if (round.Word3.size() == 3) return std::nullopt;
  const char letter = round.CurrentLetter;
  round.LetterWaiting = false;
  round.Word3 += letter;
  Square square;
  if (round.Word3.size() == 3) {
    square = kWord3Squares[2];
  } else if (round.Word3.size() == 2) {
    square = kWord3Squares[1];
  } else {
    square = kWord3Squares[0];
    if (round.Word2.size() == 2) round.Word2 += letter;
  }
  return square;
}

bool CanDiscard(const RoundState& round) { return round.Discards.size() < kMostDiscards; }

bool DiscardLetter(RoundState& round) {
  if (!CanDiscard(round)) return false;
  round.Discards += round.CurrentLetter;
  round.LetterWaiting = false;
  return true;
}

bool RoundComplete(const RoundState& round) {
  return round.Word1.size() + round.Word2.size() + round.Word3.size() == 9;
}

Square DiscardSquare(int i) { return Square{7, 2 * i + 54}; }

}  // namespace game
