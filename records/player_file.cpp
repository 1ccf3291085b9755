#include "records/player_file.h"

#include <vector>

#include "platform/record_file.h"
#include "records/game_files.h"

namespace records {
namespace {

constexpr std::int64_t kBlockRecords = 1024;

}  // namespace

std::int64_t ForEachPlayerRecord(const std::function<bool(std::int64_t, RecordView)>& visit) {
  platform::RecordFile single(kPlayerFile, kPlayerRecordLength);
  const std::int64_t count = single.RecordCount();
  platform::RecordFile blocks(kPlayerFile, kPlayerRecordLength * kBlockRecords);
  std::vector<std::uint8_t> block(kPlayerRecordLength * kBlockRecords);
  const std::int64_t wholeBlocks = count / kBlockRecords;
  for (std::int64_t b = 1; b <= wholeBlocks; ++b) {
    blocks.Read(b, block);
    for (std::int64_t i = 0; i < kBlockRecords; ++i) {
      const RecordView record(block.data() + i * static_cast<std::int64_t>(kPlayerRecordLength),
                              kPlayerRecordLength);
      if (!visit((b - 1) * kBlockRecords + i + 1, record)) return count;
    }
  }
  PlayerRecordBytes one{};
  for (std::int64_t n = wholeBlocks * kBlockRecords + 1; n <= count; ++n) {
    single.Read(n, one);
    if (!visit(n, one)) return count;
  }
  return count;
}

PlayerRecordBytes ReadPlayerRecord(std::int64_t number) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  PlayerRecordBytes bytes{};
  file.Read(number, bytes);
  return bytes;
}

}  // namespace records
