/*
 * Converts player records between their 100 fixed-width bytes and PlayerRecord's text fields, and
 * applies a round's changes to those fields in memory. ParsePlayerRecord keeps each field's whole
 * padded text, and FormatPlayerRecord writes the fields back cut or blank-padded. The round
 * functions read counts as numbers whatever their padding and store the bare number text
 * NumberText gives.
 */
#include "records/player_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text.h"

namespace records {
namespace {

// Left-aligned, blank-padded or cut to the field's width.
void PutField(PlayerRecordBytes& bytes, PlayerField field, std::string_view text) {
  for (std::size_t i = 0; i < field.width; ++i) {
    // A longer text is cut: a 25-character name keeps its first 20 characters, and a shorter one
    // gets trailing blanks.
    bytes[field.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

// A count one higher, kept within what its field holds.
std::string CountedUp(std::string_view count, std::int64_t largest) {
  // At the cap the count stays put: " 999" for TotalPlays gives 999 again, not 1000, so the text
  // never outgrows its 4-byte field.
  return platform::NumberText(std::min(platform::LeadingInteger(count) + 1, largest));
}

}  // namespace

std::string_view FieldText(RecordView bytes, PlayerField field) {
  // The view points into the caller's bytes and is valid only while they live; ParsePlayerRecord
  // copies each field into a string.
  return std::string_view(reinterpret_cast<const char*>(bytes.data()) + field.offset, field.width);
}

PlayerRecord ParsePlayerRecord(RecordView bytes) {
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
  // The seven fields cover bytes 0 to 97 without a gap (73 + 25 = 98), so only the CR LF is left
  // to set.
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
  // Trimming after ShownName makes a stored name padded to 20 blanks match the bare name from the
  // drop file.
  return std::string(platform::Trim(ShownName(name)));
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

void CountRoundPlay(PlayerRecord& record, std::string_view day) {
  record.TotalPlays = CountedUp(record.TotalPlays, kMaxTotalPlays);
  if (platform::Trim(record.LastPlayDate) == day) {
    record.PlaysToday = CountedUp(record.PlaysToday, kMaxPlaysToday);
  } else {
    record.PlaysToday = platform::NumberText(1);
    record.LastPlayDate = std::string(day);
  }
}

RoundStart StartPlayerRound(PlayerRecord& record, std::string_view playsPerDay,
                            const platform::Clock& clock) {
  // Both counts go up before the date is checked, and they stay raised in memory even when the
  // round is refused.
  record.TotalPlays = CountedUp(record.TotalPlays, kMaxTotalPlays);
  const std::string today = platform::DateKey(clock.Now());
  record.PlaysToday = CountedUp(record.PlaysToday, kMaxPlaysToday);
  // The stored date is trimmed so a padded field read from the file compares equal to today's key.
  record.LastPlayDate = std::string(platform::Trim(record.LastPlayDate));
  if (record.LastPlayDate != today) record.PlaysToday = platform::NumberText(1);
  const double limit = platform::LeadingNumber(playsPerDay);
  // With a limit of 3 and three plays already today, PlaysToday becomes 4, which is above 3, so
  // the round is refused.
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
  // Clamping first keeps a stored total beyond 32 bits from overflowing the sum, and the sum is
  // clamped again: 2147483600 plus 100 stores 2147483647.
  const double stored = std::clamp(platform::LeadingNumber(record.TotalPoints),
                                   static_cast<double>(kSmallest), static_cast<double>(kLargest));
  const std::int64_t sum = platform::RoundHalfEven(stored) + roundTotal;
  record.TotalPoints = platform::NumberText(std::clamp(sum, kSmallest, kLargest));
}

}  // namespace records
