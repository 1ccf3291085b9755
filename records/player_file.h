// The player file "QLEXOR.USR": read record by record, in large blocks, so
// that a month of many players is read with few calls and little memory; and
// a player's record found or made at the round start and saved after the
// round, each under the lock of the game's files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "records/player_record.h"

namespace records {

// Calls visit(number, bytes) for each whole record in file order until it
// returns false; the file is created empty when missing. Returns the number
// of whole records in the file.
std::int64_t ForEachPlayerRecord(const std::function<bool(std::int64_t, RecordView)>& visit);

// Record n of the player file (62 past the end).
PlayerRecordBytes ReadPlayerRecord(std::int64_t number);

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

}  // namespace records
