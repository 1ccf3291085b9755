// The league settings file from the fuzzer's bytes, as a sysop writes it:
// whole, or for a board still joining.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "league/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  try {
    league::ParseSettings(text);
  } catch (const league::LeagueError&) {
  }
  try {
    league::SecretKeyPathOf(text);
    league::BoardIdOf(text);
  } catch (const league::LeagueError&) {
  }
  return 0;
}
