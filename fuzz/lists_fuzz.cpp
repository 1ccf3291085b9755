// The two list files read from the fuzzer's bytes (the champion, the
// averages list and the best-scores list from the same bytes), a round total
// put in, and the bulletins built from them: whatever names the lists hold, no control
// character reaches a bulletin but CR, LF and the escape of its colours.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "records/bulletins.h"
#include "records/high_score.h"
#include "records/lists.h"

namespace {

// A control character other than CR, LF and (in the colour bulletin) the
// escape that opens one of its colour codes, ESC "[1;3" digit ";40m".
bool HasStrayControl(const std::string& bulletin, bool colour) {
  for (std::size_t at = 0; at < bulletin.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bulletin[at]);
    if (byte == '\r' || byte == '\n') continue;
    if (colour && byte == 0x1b && bulletin.compare(at + 1, 4, "[1;3") == 0 &&
        bulletin.compare(at + 6, 4, ";40m") == 0) {
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  records::BulletinContent content;
  fuzz::Expecting([&] { content.champion = records::ParseChampion(text); });
  fuzz::Expecting([&] { content.averages = records::ParseAverages(text); });
  fuzz::Expecting([&] {
    content.bestScores = records::InsertBestScore(records::ParseBestScores(text), "Ann", 150);
  });
  for (const int minPlays : {0, 5, 100, -3}) {
    content.minPlays = minPlays;
    const bool colour = minPlays > 0;
    if (HasStrayControl(records::BulletinText(content, colour), colour)) std::abort();
  }
  return 0;
}
