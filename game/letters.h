// The letter pool, the draw of one letter and the letter values.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"

namespace game {

// Every capital once, then a second U, E, I, O and A. Positions count from 1.
inline constexpr std::string_view kLetterPool = "QWERTYAIOPUSDFGHJKLZXCVBNMUEIOA";

// The letter for a pseudo-random value r in [0, 1): position r x 31 + 1
// rounded half to even, 32 taken as 31. So Q (position 1) comes half as
// often as a middle position and A (position 31) one and a half times.
char LetterForRandom(double r);

// The value of one capital (A E I L N O R S T U 1, D G 2, B C M P 3,
// F H V W Y 4, K 5, J X 8, Q Z 10); 0 for anything else.
int LetterValue(char letter);
// The sum of the letter values of a word.
int WordValue(std::string_view word);

// Draws letters, reseeding the generator from the time of day before every
// draw. The seed also takes a count of the draws made, so that two draws
// within one reading of a coarse (or stopped) clock still differ.
class LetterDraw {
 public:
  explicit LetterDraw(const platform::Clock& clock) : clock_(clock) {}
  char Next();

 private:
  const platform::Clock& clock_;
  std::uint64_t draws_ = 0;
};

// The value in [0, 1) of a generator seeded with `seed` (its first output).
double RandomFromSeed(std::uint64_t seed);

}  // namespace game
