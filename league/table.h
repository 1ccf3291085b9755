// The league's table of a month: every player of every member board who
// played the minimum, ranked by average, with the month's best round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/league_state.h"
#include "league/settings.h"

namespace league {

struct TableRow {
  std::string boardId;
  std::string boardName;  // as the members list names the board
  std::string name;
  std::uint32_t plays = 0;
  std::uint32_t points = 0;
  std::uint32_t best = 0;
  // The average in hundredths, cut: points x 100 / plays.
  std::uint64_t averageHundredths = 0;
  friend bool operator==(const TableRow&, const TableRow&) = default;
};

struct LeagueTable {
  YearMonth month;
  // The players with at least the minimum plays, best first: the higher
  // average, then more plays, then the higher best round, then the board id
  // and the name in byte order, so that no two rows tie.
  std::vector<TableRow> ranked;
  // The highest best round of any player; of equal ones, the first by board
  // id and name.
  std::optional<TableRow> bestRound;
  int boards = 0;   // boards with players this month
  int players = 0;  // players of the month, the minimum aside
  friend bool operator==(const LeagueTable&, const LeagueTable&) = default;
};

LeagueTable ComputeTable(const LeagueState& state, const LeagueSettings& settings,
                         YearMonth month);

}  // namespace league
