#include "game/round.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::Square;

// Plays keys against letters dealt in order: a letter is dealt whenever the
// last one has found a home. Records the square of every placement (a key
// that places nothing records {0, 0}).
struct Played {
  game::RoundState round;
  std::vector<Square> squares;
  int dealt = 0;
};

// The three words as far as they are placed, one after another.
std::string Words(const game::RoundState& round) {
  return game::WordText(round, 1) + game::WordText(round, 2) + game::WordText(round, 3);
}

Played Play(const std::string& keys, const std::string& letters) {
  Played p;
  game::StartRound(p.round);
  p.round.letterWaiting = false;
  for (char key : keys) {
    if (!p.round.letterWaiting) {
      p.round.currentLetter = letters.at(static_cast<std::size_t>(p.dealt++));
      p.round.letterWaiting = true;
    }
    std::optional<Square> square;
    if (key >= '1' && key <= '3') square = game::PlaceInWord(p.round, key - '0');
    if (key == 'D') game::DiscardLetter(p.round);
    if (key != 'D') p.squares.push_back(square.value_or(Square{0, 0}));
  }
  return p;
}

TEST(Placement, KeySequencesGiveTheseWordsAndSquares) {
  struct Case {
    const char* keys;
    const char* letters;
    const char* word1;
    const char* word2;
    const char* word3;
    std::vector<Square> squares;
    bool complete;
  };
  const Case cases[] = {
      // 1 three times fills word 1 and starts word 2 with its third letter;
      // 2 twice fills word 2 and starts word 3; 3 twice ends the round.
      {"1112233", "CATOPIG", "CAT", "TOP", "PIG",
       {{7, 8}, {7, 15}, {7, 22}, {11, 22}, {15, 22}, {15, 29}, {15, 36}}, true},
      // The first letter of word 2 while word 1 holds one letter leaves
      // word 1 alone; word 1's second letter is then completed by it.
      {"12", "CT", "C", "T", "", {{7, 8}, {7, 22}}, false},
      {"121", "CTA", "CAT", "T", "", {{7, 8}, {7, 22}, {7, 15}}, false},
      // 2 then 1: word 1 gets its first letter and stays at one.
      {"21", "TC", "C", "T", "", {{7, 22}, {7, 8}}, false},
      {"211", "TCA", "CAT", "T", "", {{7, 22}, {7, 8}, {7, 15}}, false},
      // The first letter of word 3 on an empty board stands on the shared
      // square; word 2 is completed by it once it holds two letters.
      {"3", "P", "", "", "P", {{15, 22}}, false},
      {"322", "PTO", "", "TOP", "P", {{15, 22}, {7, 22}, {11, 22}}, false},
      // Word 2 holding two letters takes the first letter of word 3 placed later.
      {"223", "TOP", "", "TOP", "P", {{7, 22}, {11, 22}, {15, 22}}, false},
      // Word 1 with two letters is completed by word 2's first letter.
      {"112", "CAT", "CAT", "T", "", {{7, 8}, {7, 15}, {7, 22}}, false},
      // Keys on full words place nothing; the same letter waits.
      {"1111", "CATX", "CAT", "T", "", {{7, 8}, {7, 15}, {7, 22}, {0, 0}}, false},
      {"11122222", "CATOPX", "CAT", "TOP", "P",
       {{7, 8}, {7, 15}, {7, 22}, {11, 22}, {15, 22}, {0, 0}, {0, 0}, {0, 0}}, false},
      {"3333", "PIGX", "", "", "PIG", {{15, 22}, {15, 29}, {15, 36}, {0, 0}}, false},
      // Any order fills the board with exactly seven placements.
      {"3332211", "PIGTOCA", "CAT", "TOP", "PIG",
       {{15, 22}, {15, 29}, {15, 36}, {7, 22}, {11, 22}, {7, 8}, {7, 15}}, true},
  };
  for (const Case& c : cases) {
    Played p = Play(c.keys, c.letters);
    EXPECT_EQ(game::WordText(p.round, 1), c.word1) << c.keys;
    EXPECT_EQ(game::WordText(p.round, 2), c.word2) << c.keys;
    EXPECT_EQ(game::WordText(p.round, 3), c.word3) << c.keys;
    EXPECT_EQ(p.squares, c.squares) << c.keys;
    EXPECT_EQ(game::RoundComplete(p.round), c.complete) << c.keys;
  }
}

TEST(Placement, AKeyOnAFullWordLeavesTheLetterWaiting) {
  Played p = Play("111", "CAT");
  p.round.currentLetter = 'X';
  p.round.letterWaiting = true;
  EXPECT_FALSE(game::PlaceInWord(p.round, 1).has_value());
  EXPECT_TRUE(p.round.letterWaiting);
  EXPECT_EQ(game::WordText(p.round, 1), "CAT");
}

TEST(Discards, TenAtMostThenTheLetterWaits) {
  Played p = Play("DDDDDDDDDD", "ABCDEFGHIJ");
  EXPECT_EQ(p.round.discards, "ABCDEFGHIJ");
  EXPECT_FALSE(game::CanDiscard(p.round));
  p.round.currentLetter = 'K';
  p.round.letterWaiting = true;
  EXPECT_FALSE(game::DiscardLetter(p.round));
  EXPECT_TRUE(p.round.letterWaiting);
  EXPECT_EQ(p.round.discards, "ABCDEFGHIJ");
  // The waiting letter still finds a home on the board.
  ASSERT_TRUE(game::PlaceInWord(p.round, 1).has_value());
  EXPECT_EQ(game::WordText(p.round, 1), "K");
  EXPECT_FALSE(p.round.letterWaiting);
}

TEST(Discards, ShownAlongRowSeven) {
  EXPECT_EQ(game::DiscardSquare(1), (Square{7, 56}));
  EXPECT_EQ(game::DiscardSquare(10), (Square{7, 74}));
}

TEST(Placement, SeventeenLettersAtMostInARound) {
  Played p = Play("DDDDDDDDDD1112233", "ABCDEFGHIJCATOPIG");
  EXPECT_EQ(p.dealt, 17);
  EXPECT_TRUE(game::RoundComplete(p.round));
  EXPECT_EQ(Words(p.round), "CATTOPPIG");
}

TEST(Placement, RoundStartEmptiesTheBoard) {
  Played p = Play("11D", "CAT");
  p.round.roundTotal = 33;
  p.round.wordScore = 6;
  game::StartRound(p.round);
  EXPECT_EQ(Words(p.round) + p.round.discards, "");
  EXPECT_EQ(p.round.roundTotal, 0);
  EXPECT_EQ(p.round.wordScore, 0);
}

}  // namespace
