/*
 * Checks that ScoreWords scores a board's three words against a dictionary, weighting words 1 to 3
 * by one, two and three, stores the total in the round and clears its word score.
 */
#include "game/scoring.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_lines.h"

namespace {

game::Dictionary DictionaryOf(const std::string& file) {
  platform::TextLines lines(file);
  game::Dictionary dictionary;
  dictionary.AppendItems(lines);
  return dictionary;
}

TEST(ScoreWords, WeightsOneTwoAndThree) {
  struct Case {
    const char* dictionary;
    int word1, word2, word3, total;
  };
  // CAT 3+1+1 = 5, TOP 1+1+3 = 5, PIG 3+1+2 = 6.
  const Case cases[] = {
      {"CAT\r\nTOP\r\nPIG\r\n", 5, 10, 18, 33},
      {"PIG\r\n", 0, 0, 18, 18},   // only word 3 accepted
      {"CAT\r\n", 5, 0, 0, 5},
      {"DOG\r\n", 0, 0, 0, 0},     // nothing accepted
      {"CATOP\r\n", 5, 10, 0, 15},  // CAT and TOP both stand inside one entry
  };
  for (const Case& c : cases) {
    game::RoundState round;
    round.squares = {'C', 'A', 'T', 'O', 'P', 'I', 'G'};  // CAT, TOP and PIG
    // A leftover word score, set so the test shows that ScoreWords resets it to 0.
    round.wordScore = 7;
    game::RoundScores scores = game::ScoreWords(round, DictionaryOf(c.dictionary));
    // The shown figures are already weighted: with all three words accepted, 5, 5 × 2 = 10 and 6 ×
    // 3 = 18 add up to 33.
    EXPECT_EQ(scores.shown[0], c.word1) << c.dictionary;
    EXPECT_EQ(scores.shown[1], c.word2) << c.dictionary;
    EXPECT_EQ(scores.shown[2], c.word3) << c.dictionary;
    EXPECT_EQ(scores.total, c.total) << c.dictionary;
    EXPECT_EQ(round.roundTotal, c.total) << c.dictionary;
    EXPECT_EQ(round.wordScore, 0) << c.dictionary;
  }
}

TEST(ScoreWords, HighestRoundIsOneHundredAndEighty) {
  game::RoundState round;
  round.squares = {'Q', 'Z', 'Q', 'Z', 'Q', 'Z', 'Q'};  // QZQ three times
  // The same word fills all three places, so each QZQ is worth 30 and 30 × (1 + 2 + 3) gives 180.
  EXPECT_EQ(game::ScoreWords(round, DictionaryOf("QZQ\r\n")).total, 180);
}

}  // namespace
