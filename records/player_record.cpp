#include "records/player_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/error.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "records/game_files.h"
#include "records/player_file.h"

namespace records {
namespace {

// Left-aligned, blank-padded or cut to the field's width.
void PutField(PlayerRecordBytes& bytes, PlayerField field, std::string_view text) {
  for (std::size_t i = 0; i < field.width; ++i) {
    bytes[field.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

PlayerRecord NewPlayerRecord(std::string_view name, std::string dateKey) {
  PlayerRecord record;
  record.Name = std::string(name);
  record.PlaysToday = " 0";
  record.LastPlayDate = std::move(dateKey);
  record.HighPoints = " 0";
  record.TotalPlays = " 0";
  record.TotalPoints = " 0";
  record.Reserved = std::string(kReservedWidth, ' ');
  return record;
}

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

// A count one higher, kept within what its field holds.
std::string CountedUp(std::string_view count, std::int64_t largest) {
  return platform::NumberText(std::min(platform::LeadingInteger(count) + 1, largest));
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

// One more completed round in the month and on its day.
void CountRoundPlay(PlayerRecord& record, const std::string& day) {
  record.TotalPlays = CountedUp(record.TotalPlays, kMaxTotalPlays);
  if (platform::Trim(record.LastPlayDate) == day) {
    record.PlaysToday = CountedUp(record.PlaysToday, kMaxPlaysToday);
  } else {
    record.PlaysToday = platform::NumberText(1);
    record.LastPlayDate = day;
  }
}

}  // namespace

std::string_view FieldText(std::span<const std::uint8_t, kPlayerRecordLength> bytes,
                           PlayerField field) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()) + field.offset, field.width);
}

PlayerRecord ParsePlayerRecord(std::span<const std::uint8_t, kPlayerRecordLength> bytes) {
  PlayerRecord record;
  record.Name = FieldText(bytes, kNameField);
  record.PlaysToday = FieldText(bytes, kPlaysTodayField);
  record.LastPlayDate = FieldText(bytes, kLastPlayDateField);
  record.HighPoints = FieldText(bytes, kHighPointsField);
  record.TotalPlays = FieldText(bytes, kTotalPlaysField);
  record.TotalPoints = FieldText(bytes, kTotalPointsField);
  record.Reserved = FieldText(bytes, kReservedField);
  return record;
}

PlayerRecordBytes FormatPlayerRecord(const PlayerRecord& record) {
  PlayerRecordBytes bytes{};
  PutField(bytes, kNameField, record.Name);
  PutField(bytes, kPlaysTodayField, record.PlaysToday);
  PutField(bytes, kLastPlayDateField, record.LastPlayDate);
  PutField(bytes, kHighPointsField, record.HighPoints);
  PutField(bytes, kTotalPlaysField, record.TotalPlays);
  PutField(bytes, kTotalPointsField, record.TotalPoints);
  PutField(bytes, kReservedField, record.Reserved);
  bytes[kLineEndOffset] = '\r';
  bytes[kLineEndOffset + 1] = '\n';
  return bytes;
}

std::string ShownName(std::string_view name) {
  return platform::SafeName(name.substr(0, std::min(name.size(), kNameWidth)));
}

std::string PlayerKey(std::string_view name) {
  return std::string(platform::Trim(ShownName(name)));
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

RoundStart StartPlayerRound(PlayerRecord& record, std::string_view playsPerDay,
                            const platform::Clock& clock) {
  record.TotalPlays = CountedUp(record.TotalPlays, kMaxTotalPlays);
  const std::string today = platform::DateKey(clock.Now());
  record.PlaysToday = CountedUp(record.PlaysToday, kMaxPlaysToday);
  record.LastPlayDate = std::string(platform::Trim(record.LastPlayDate));
  if (record.LastPlayDate != today) record.PlaysToday = platform::NumberText(1);
  const double limit = platform::LeadingNumber(playsPerDay);
  if (record.LastPlayDate == today && platform::LeadingNumber(record.PlaysToday) > limit) {
    return RoundStart::kNoPlaysLeft;
  }
  record.LastPlayDate = today;
  return RoundStart::kAllowed;
}

void AddRoundTotal(PlayerRecord& record, std::int64_t roundTotal) {
  if (static_cast<double>(roundTotal) > platform::LeadingNumber(record.HighPoints)) {
    record.HighPoints = platform::NumberText(roundTotal);
  }
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kSmallest = std::numeric_limits<std::int32_t>::min();
  const double stored = std::clamp(platform::LeadingNumber(record.TotalPoints),
                                   static_cast<double>(kSmallest), static_cast<double>(kLargest));
  const std::int64_t sum = platform::RoundHalfEven(stored) + roundTotal;
  record.TotalPoints = platform::NumberText(std::clamp(sum, kSmallest, kLargest));
}

}  // namespace records
