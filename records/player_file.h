// Reading the player file "QLEXOR.USR" record by record, in large blocks, so
// that a month of many players is read with few calls and little memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "records/player_record.h"

namespace records {

using RecordView = std::span<const std::uint8_t, kPlayerRecordLength>;

// Calls visit(number, bytes) for each whole record in file order until it
// returns false; the file is created empty when missing. Returns the number
// of whole records in the file.
std::int64_t ForEachPlayerRecord(const std::function<bool(std::int64_t, RecordView)>& visit);

// Record n of the player file (62 past the end).
PlayerRecordBytes ReadPlayerRecord(std::int64_t number);

}  // namespace records
