#include "game/letters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/clock.h"

namespace {

// Chance of each letter per draw, in 62nds: Q 1, A 5, E I O U 4, the rest 2.
int ChanceIn62nds(char letter) {
  switch (letter) {
    case 'Q': return 1;
    case 'A': return 5;
    case 'E': case 'I': case 'O': case 'U': return 4;
    default: return 2;
  }
}

TEST(LetterDraw, LetterForAPseudoRandomValue) {
  struct Case {
    double r;
    char letter;
  };
  // Position r x 31 + 1 rounded half to even, 32 taken as 31, in the pool
  // Q W E R T Y A I O P U S D F G H J K L Z X C V B N M U E I O A.
  const Case cases[] = {
      {0.0, 'Q'},            // 1
      {0.0161, 'Q'},         // 1.4991, below 1/62
      {0.25, 'O'},           // 8.75 -> 9
      {0.5, 'H'},            // 16.5 -> the even 16
      {0.9375, 'O'},         // 30.0625 -> 30
      {0.96875, 'A'},        // 31.03125 -> 31
      {0.984375, 'A'},       // 31.515625 -> 32, taken as 31
      {0.9999999999, 'A'},   // just below 1 -> 32, taken as 31
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::LetterForRandom(c.r), c.letter) << "r = " << c.r;
  }
}

TEST(LetterDraw, EvenlySpreadValuesGiveTheChancesOfThePool) {
  // 62,000 values evenly over [0, 1): every letter's share is exact.
  const int n = 62000;
  std::map<char, int> counts;
  for (int k = 0; k < n; ++k) ++counts[game::LetterForRandom((k + 0.5) / n)];
  EXPECT_EQ(counts.size(), 26u);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(counts[letter], ChanceIn62nds(letter) * 1000) << letter;
  }
}

TEST(LetterDraw, DrawsFromTheClockFollowTheChancesOfThePool) {
  platform::ManualClock clock(platform::LocalTime{2026, 1, 31, 21, 14, 5, 0.125});
  game::LetterDraw draw(clock);
  const int n = 62000;
  std::map<char, int> counts;
  for (int k = 0; k < n; ++k) {
    char letter = draw.Next();
    ASSERT_GE(letter, 'A');
    ASSERT_LE(letter, 'Z');
    ++counts[letter];
    clock.AdvanceSeconds(0.001);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const double expected = ChanceIn62nds(letter) * 1000.0;
    const double p = expected / n;
    const double sigma = std::sqrt(n * p * (1 - p));
    EXPECT_NEAR(counts[letter], expected, 5 * sigma) << letter;
  }
}

TEST(LetterDraw, AStoppedClockStillDealsDifferentLetters) {
  platform::ManualClock clock(platform::LocalTime{2026, 2, 1, 0, 0, 0, 0.0});
  game::LetterDraw draw(clock);
  std::string dealt;
  for (int k = 0; k < 40; ++k) dealt += draw.Next();
  EXPECT_NE(dealt.find_first_not_of(dealt[0]), std::string::npos) << dealt;
}

TEST(LetterDraw, TheDrawIsReseededFromTheTimeOfDay) {
  // Two draws at the same time of day, the same number of draws in, agree.
  platform::ManualClock first(platform::LocalTime{2026, 1, 5, 10, 30, 0, 0.5});
  platform::ManualClock second(platform::LocalTime{2026, 3, 9, 10, 30, 0, 0.5});
  game::LetterDraw a(first), b(second);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(a.Next(), b.Next());
    first.AdvanceSeconds(0.37);
    second.AdvanceSeconds(0.37);
  }
}

TEST(WordValue, SumOfTheLetterValues) {
  struct Case {
    const char* word;
    int value;
  };
  const Case cases[] = {
      {"ZAX", 19},  // 10 + 1 + 8
      {"DOG", 5},   // 2 + 1 + 2
      {"CAT", 5},   // 3 + 1 + 1
      {"PIG", 6},   // 3 + 1 + 2
      {"KEY", 10},  // 5 + 1 + 4
      {"JQZ", 28},  // 8 + 10 + 10
      {"AAA", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(game::WordValue(c.word), c.value) << c.word;
}

TEST(WordValue, EveryCapitalHasItsGroupValue) {
  const std::string groups[] = {"AEILNORSTU", "DG", "PBCM", "FHVWY", "K", "JX", "QZ"};
  const int values[] = {1, 2, 3, 4, 5, 8, 10};
  int seen = 0;
  for (int g = 0; g < 7; ++g) {
    for (char letter : groups[g]) {
      EXPECT_EQ(game::LetterValue(letter), values[g]) << letter;
      ++seen;
    }
  }
  EXPECT_EQ(seen, 26);
}

}  // namespace
