/*
 * Builds this board's standing of the month from the door's player and high-score files, read
 * under GameFilesLock. The month comes from the high-score stamp through StampMonth. Each player
 * record gives a name and three counters, clamped and then bounded against each other, and players
 * are kept up to kMaxPlayers.
 */
#include "league/board_standing.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/file_entries.h"
#include "platform/text.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"
#include "records/high_score.h"
#include "records/player_file.h"
#include "records/player_record.h"

namespace league {
namespace {

// A counter of a record field, held to 0 .. most.
std::uint32_t Counter(records::RecordView record, records::PlayerField field, std::int64_t most) {
  const std::int64_t value = platform::LeadingInteger(records::FieldText(record, field));
  // A negative or overlarge field becomes 0 or `most`, so a damaged record cannot wrap the
  // unsigned counter.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, most));
}

constexpr std::int64_t kMostPoints = std::numeric_limits<std::uint32_t>::max();

}  // namespace

YearMonth StampMonth(const std::string& stamp, YearMonth now) {
  const std::int64_t month = platform::LeadingInteger(stamp);
  if (month < 1 || month > 12) return now;
  // With now in month 3 of year Y, stamp "11" gives month 11 of Y-1 and stamp "03" gives month 3
  // of Y.
  return {month <= now.month ? now.year : now.year - 1, static_cast<int>(month)};
}

BoardMonth ReadBoardMonth(const platform::Clock& clock) {
  const YearMonth now = MonthOf(clock.Now());
  records::GameFilesLock lock;
  if (!platform::FileExists(records::kHighScoreFile) ||
      !platform::FileExists(records::kPlayerFile)) {
    return {now, {}};
  }
  BoardMonth board{StampMonth(records::ReadMonthStamp(), now), {}};
  std::set<std::string> seen;
  records::ForEachPlayerRecord([&](std::int64_t, records::RecordView record) {
    PlayerStanding player;
    player.name = records::PlayerKey(records::FieldText(record, records::kNameField));
    player.plays = Counter(record, records::kTotalPlaysField, records::kMaxTotalPlays);
    player.points = Counter(record, records::kTotalPointsField, kMostPoints);
    player.best = std::min(Counter(record, records::kHighPointsField, kMaxRoundTotal), player.points);
    // The plays stop at what the record holds while the points go on: no
    // more points than the plays could have made.
    player.points = std::min(player.points, player.plays * player.best);
    // A name's first record claims it in `seen` even when it has no plays, so any later record of
    // that name is dropped as well.
    if (player.name.empty() || !seen.insert(player.name).second || player.plays == 0) return true;
    if (board.players.size() < kMaxPlayers) board.players.push_back(std::move(player));
    return true;
  });
  return board;
}

}  // namespace league
