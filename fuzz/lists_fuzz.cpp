// The two list files read from the fuzzer's bytes (the averages list, and
// the best-scores list from the same bytes), a round total put in, and the
// bulletins built from them.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "records/bulletins.h"
#include "records/lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  records::BulletinContent content;
  fuzz::Expecting([&] { content.averages = records::ParseAverages(text); });
  fuzz::Expecting([&] {
    content.bestScores = records::InsertBestScore(records::ParseBestScores(text), "Ann", 150);
  });
  for (const int minPlays : {0, 5, 100, -3}) {
    content.minPlays = minPlays;
    records::BulletinText(content, minPlays > 0);
  }
  return 0;
}
