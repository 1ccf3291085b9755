// One caller's statistics of the month: the 100-byte records of the player
// file "QLEXOR.USR", their fields, and the changes a round makes to them,
// with the daily play limit. The file itself is player_file.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace records {

inline constexpr std::size_t kPlayerRecordLength = 100;

// Field widths on disk, in record order; the record ends with CR LF.
inline constexpr std::size_t kNameWidth = 20;
inline constexpr std::size_t kPlaysTodayWidth = 6;
inline constexpr std::size_t kLastPlayDateWidth = 6;
inline constexpr std::size_t kHighPointsWidth = 12;
inline constexpr std::size_t kTotalPlaysWidth = 4;
inline constexpr std::size_t kTotalPointsWidth = 25;
inline constexpr std::size_t kReservedWidth = 25;

// Where a field lies in the record's bytes.
struct PlayerField {
  std::size_t offset;
  std::size_t width;
};
inline constexpr PlayerField kNameField{0, kNameWidth};
inline constexpr PlayerField kPlaysTodayField{20, kPlaysTodayWidth};
inline constexpr PlayerField kLastPlayDateField{26, kLastPlayDateWidth};
inline constexpr PlayerField kHighPointsField{32, kHighPointsWidth};
inline constexpr PlayerField kTotalPlaysField{44, kTotalPlaysWidth};
inline constexpr PlayerField kTotalPointsField{48, kTotalPointsWidth};
inline constexpr PlayerField kReservedField{73, kReservedWidth};
inline constexpr std::size_t kLineEndOffset = 98;  // CR LF

// The largest counts the fields hold (with the leading blank of the number
// text); a count that would outgrow its field stays at this value.
inline constexpr std::int64_t kMaxTotalPlays = 999;
inline constexpr std::int64_t kMaxPlaysToday = 99999;

// The fields are texts as the program last set them: a field read from the
// file is its whole fixed-width text, padding included; a field the program
// computed is the bare number text (" 2").
struct PlayerRecord {
  std::string Name;
  std::string PlaysToday;
  std::string LastPlayDate;  // YYMMDD
  std::string HighPoints;
  std::string TotalPlays;
  std::string TotalPoints;
  std::string Reserved;            // never read; kept as found, blanks when new
  std::int64_t RecordNumber = 0;  // 1-based; not stored in the record
};

using PlayerRecordBytes = std::array<std::uint8_t, kPlayerRecordLength>;
// The bytes of a record, wherever they are held.
using RecordView = std::span<const std::uint8_t, kPlayerRecordLength>;

// The record's fields from its 100 bytes (RecordNumber left at 0).
PlayerRecord ParsePlayerRecord(RecordView bytes);
// The 100 bytes of a record: each field left-aligned, blank-padded or cut to
// its width, CR LF at the end.
PlayerRecordBytes FormatPlayerRecord(const PlayerRecord& record);

// The whole text of one field of a record's bytes, padding included.
std::string_view FieldText(RecordView bytes, PlayerField field);

// A stored name as the door shows it and writes it into its other files:
// its first 20 characters under the safe-name rule (platform::SafeName), so
// that a name stored before the rule, escape sequences and all, reaches no
// terminal and no name outgrows its field.
std::string ShownName(std::string_view name);

// The key a player is found by: the first 20 characters of the name, blanks
// at both ends removed, under the safe-name rule (so a player stored before
// the rule is found by the name the door now takes from the drop file).
// Names match exactly (case counts).
std::string PlayerKey(std::string_view name);

enum class RoundStart { kAllowed, kNoPlaysLeft };

// The round start, in memory only: TotalPlays and PlaysToday counted up
// (PlaysToday back to 1 on a new day), then the daily limit: refused when
// the last play was today and PlaysToday is above the plays-per-day line
// taken as a number; otherwise LastPlayDate becomes today.
RoundStart StartPlayerRound(PlayerRecord& record, std::string_view playsPerDay,
                            const platform::Clock& clock);

// A new player's record: " 0" counters, the date key as the last play and
// blank reserved bytes.
PlayerRecord NewPlayerRecord(std::string_view name, std::string dateKey);

// A completed round counted: one more play in the month, and one more on
// `day` (the count starts again at 1, and LastPlayDate becomes `day`, when
// the stored day is another).
void CountRoundPlay(PlayerRecord& record, std::string_view day);

// A completed round: HighPoints raised to the round total when it is better,
// the round total added to TotalPoints (a 32-bit whole number).
void AddRoundTotal(PlayerRecord& record, std::int64_t roundTotal);

}  // namespace records
