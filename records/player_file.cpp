#include "records/player_file.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"

namespace records {
namespace {

constexpr std::int64_t kBlockRecords = 1024;

// The first record whose name matches the key (0 for none), and the number
// of whole records.
struct Search {
  std::int64_t found = 0;
  std::int64_t count = 0;
};

Search FindPlayer(std::string_view key) {
  Search search;
  search.count = ForEachPlayerRecord([&](std::int64_t number, RecordView record) {
    if (PlayerKey(FieldText(record, kNameField)) != key) return true;
    search.found = number;
    return false;
  });
  return search;
}

void WriteRecord(std::int64_t number, const PlayerRecord& record) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  const PlayerRecordBytes bytes = FormatPlayerRecord(record);
  file.Write(number, bytes);
}

// True when record `number` exists and holds the player of `key`.
bool SlotHoldsPlayer(std::int64_t number, std::string_view key) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  if (number > file.RecordCount()) return false;
  PlayerRecordBytes bytes{};
  file.Read(number, bytes);
  return PlayerKey(FieldText(bytes, kNameField)) == key;
}

// Where the record of the player of `key` is to be written: its slot from
// the load when that still holds the player, else the player's record found
// by name, else the next free record (the file was started afresh).
std::int64_t StoredSlot(std::int64_t loadedNumber, std::string_view key) {
  if (SlotHoldsPlayer(loadedNumber, key)) return loadedNumber;
  const Search search = FindPlayer(key);
  return search.found != 0 ? search.found : search.count + 1;
}

// The record at `number` as it stands in the file, or a new one for the
// player when the file ends before it.
PlayerRecord StoredOrNew(std::int64_t number, std::string_view name, std::string_view day) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  if (number > file.RecordCount()) {
    return NewPlayerRecord(name, std::string(day));
  }
  PlayerRecordBytes bytes{};
  file.Read(number, bytes);
  return ParsePlayerRecord(bytes);
}

}  // namespace

std::int64_t ForEachPlayerRecord(const std::function<bool(std::int64_t, RecordView)>& visit) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  const std::int64_t count = file.RecordCount();
  // The records are read a block at a time; the block holds no more than
  // the file does, so a month of few players takes little memory.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(count, kBlockRecords)) *
                                  kPlayerRecordLength);
  for (std::int64_t first = 1; first <= count; first += kBlockRecords) {
    const std::int64_t records = std::min(kBlockRecords, count - first + 1);
    const std::span<std::uint8_t> bytes(block.data(),
                                        static_cast<std::size_t>(records) * kPlayerRecordLength);
    file.Read(first, bytes);
    for (std::int64_t i = 0; i < records; ++i) {
      const RecordView record(bytes.data() + i * static_cast<std::int64_t>(kPlayerRecordLength),
                              kPlayerRecordLength);
      if (!visit(first + i, record)) return count;
    }
  }
  return count;
}

PlayerRecordBytes ReadPlayerRecord(std::int64_t number) {
  platform::RecordFile file(kPlayerFile, kPlayerRecordLength);
  PlayerRecordBytes bytes{};
  file.Read(number, bytes);
  return bytes;
}

PlayerRecord LoadPlayer(const platform::Clock& clock, std::string_view name,
                        std::string& userName) {
  const std::string givenName(name);  // name may be userName itself
  const std::string key = PlayerKey(givenName);
  GameFilesLock lock;
  const Search search = FindPlayer(key);
  if (search.found != 0) {
    PlayerRecord record = ParsePlayerRecord(ReadPlayerRecord(search.found));
    record.RecordNumber = search.found;
    userName = ShownName(record.Name);
    return record;
  }
  PlayerRecord record = NewPlayerRecord(givenName, platform::DateKey(clock.Now()));
  record.RecordNumber = search.count + 1;
  WriteRecord(record.RecordNumber, record);
  return record;
}

void SavePlayer(PlayerRecord& record) {
  if (record.RecordNumber < 1) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  const std::string key = PlayerKey(record.Name);
  GameFilesLock lock;
  record.RecordNumber = StoredSlot(record.RecordNumber, key);
  WriteRecord(record.RecordNumber, record);
}

void SaveRound(PlayerRecord& record, std::int64_t roundTotal) {
  if (record.RecordNumber < 1) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  const std::string key = PlayerKey(record.Name);
  const std::string roundDay(platform::Trim(record.LastPlayDate));
  GameFilesLock lock;
  const std::int64_t number = StoredSlot(record.RecordNumber, key);
  PlayerRecord stored = StoredOrNew(number, record.Name, roundDay);
  CountRoundPlay(stored, roundDay);
  AddRoundTotal(stored, roundTotal);
  WriteRecord(number, stored);
  stored.RecordNumber = number;
  record = std::move(stored);
}

}  // namespace records
