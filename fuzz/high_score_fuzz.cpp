// The high-score file read from the fuzzer's bytes, and the bulletin line
// of its champion.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "records/bulletins.h"
#include "records/high_score.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Expecting([&] {
    records::BulletinContent content;
    content.champion = records::ParseChampion(fuzz::Text(data, size));
    records::BulletinText(content, true);
  });
  return 0;
}
