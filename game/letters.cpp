#include "game/letters.h"

#include <bit>
#include <cstring>

#include "platform/text.h"

namespace game {

namespace {

struct ValueGroup {
  std::string_view letters;
  int value;
};

// Tested in this order; every capital belongs to exactly one group.
constexpr ValueGroup kValueGroups[] = {
    {"AEILNORSTU", 1}, {"DG", 2}, {"PBCM", 3}, {"FHVWY", 4},
    {"K", 5},          {"JX", 8}, {"QZ", 10},
};

// splitmix64: one well-mixed 64-bit value from any seed.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

char LetterForRandom(double r) {
  std::int64_t n = platform::RoundHalfEven(r * 31.0 + 1.0);
  if (n > 31) n = 31;
  if (n < 1) n = 1;
  return kLetterPool[static_cast<std::size_t>(n - 1)];
}

int LetterValue(char letter) {
  for (const ValueGroup& group : kValueGroups) {
    if (group.letters.find(letter) != std::string_view::npos) return group.value;
  }
  return 0;
}

int WordValue(std::string_view word) {
  int sum = 0;
  for (char letter : word) sum += LetterValue(letter);
  return sum;
}

double RandomFromSeed(std::uint64_t seed) {
  // The top 53 bits as a fraction: uniform in [0, 1), never 1.
  return static_cast<double>(Mix(seed) >> 11) * 0x1.0p-53;
}

char LetterDraw::Next() {
  double seconds = platform::ExactSecondsSinceMidnight(clock_.Now());
  std::uint64_t timeBits = std::bit_cast<std::uint64_t>(seconds);
  ++draws_;
  return LetterForRandom(RandomFromSeed(timeBits ^ Mix(draws_)));
}

}  // namespace game
