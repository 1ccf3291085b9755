// One caller's statistics of the month: the 100-byte records of the player
// file "QLEXOR.USR", how the door finds, creates and saves them, and the
// changes a round start makes, with the daily play limit.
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

// The record's fields from its 100 bytes (RecordNumber left at 0).
PlayerRecord ParsePlayerRecord(std::span<const std::uint8_t, kPlayerRecordLength> bytes);
// The 100 bytes of a record: each field left-aligned, blank-padded or cut to
// its width, CR LF at the end.
PlayerRecordBytes FormatPlayerRecord(const PlayerRecord& record);

// The whole text of one field of a record's bytes, padding included.
std::string_view FieldText(std::span<const std::uint8_t, kPlayerRecordLength> bytes,
                           PlayerField field);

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

// Finds the first record whose name matches, or appends a new one at once
// (" 0" counters, today's date key, blank reserved bytes). When a record is
// found, userName becomes its stored 20-character name as shown
// (ShownName). Works on "QLEXOR.USR" in the current directory, created when
// missing.
PlayerRecord LoadPlayer(const platform::Clock& clock, std::string_view name,
                        std::string& userName);

// Writes the record back at RecordNumber. When that slot no longer holds this
// player (another node rolled the month over and the file was started
// afresh), the record goes to the player's record found by name, or is
// appended, so no other player's record is overwritten and no gap is left.
void SavePlayer(PlayerRecord& record);

// A completed round, saved. The round is applied to the player's record as
// it stands in the file now, under the lock, and not to the copy loaded at
// the round start: one more play in the month and on the round's day
// (LastPlayDate as the round start set it; the day's count starts again at
// 1 when the stored day is another), the total added to the points, the
// best round the larger. So the same player finishing rounds on several
// nodes at once has every round counted. The record is found as SavePlayer
// finds it (a new one after another node's month rollover), and the record
// in memory becomes the stored one.
void SaveRound(PlayerRecord& record, std::int64_t roundTotal);

enum class RoundStart { kAllowed, kNoPlaysLeft };

// The round start, in memory only: TotalPlays and PlaysToday counted up
// (PlaysToday back to 1 on a new day), then the daily limit: refused when
// the last play was today and PlaysToday is above the plays-per-day line
// taken as a number; otherwise LastPlayDate becomes today.
RoundStart StartPlayerRound(PlayerRecord& record, std::string_view playsPerDay,
                            const platform::Clock& clock);

// A completed round: HighPoints raised to the round total when it is better,
// the round total added to TotalPoints (a 32-bit whole number).
void AddRoundTotal(PlayerRecord& record, std::int64_t roundTotal);

}  // namespace records
