// The player file from the fuzzer's bytes: each whole record parsed,
// formatted back (the same 100 bytes when it ends in CR LF), a round
// started and a total added; and the ranking by average over the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "records/lists.h"
#include "records/player_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace records;
  const std::string file = fuzz::Text(data, size);
  for (std::size_t at = 0; at + kPlayerRecordLength <= file.size(); at += kPlayerRecordLength) {
    PlayerRecordBytes bytes{};
    std::copy_n(data + at, kPlayerRecordLength, bytes.begin());
    PlayerRecord record = ParsePlayerRecord(bytes);
    if (bytes[98] == '\r' && bytes[99] == '\n' && FormatPlayerRecord(record) != bytes) std::abort();
    PlayerKey(record.Name);
    StartPlayerRound(record, record.PlaysToday, fuzz::FixedClock());
    AddRoundTotal(record, 32767);
    FormatPlayerRecord(record);
  }
  for (const int minPlays : {0, 1, 5}) RankByAverage(file, minPlays, kListPlaces);
  return 0;
}
