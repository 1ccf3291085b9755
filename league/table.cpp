/*
 * Builds one month's LeagueTable from LeagueState's standings. Rows are made for the players of
 * member boards. The best round is taken over all of them, and the players with enough plays are
 * ranked with RanksAbove.
 */
#include "league/table.h"

#include <algorithm>
#include <tuple>

namespace league {
namespace {

// True when row a ranks above row b.
bool RanksAbove(const TableRow& a, const TableRow& b) {
  // a and b swap places in the fields ranked high-first, so those fields sort descending while
  // board id and name sort ascending. With averages of 250 for a and 240 for b, the result is
  // true.
  return std::tie(b.averageHundredths, b.plays, b.best, a.boardId, a.name) <
         std::tie(a.averageHundredths, a.plays, a.best, b.boardId, b.name);
}

// True when a's best round comes before b's.
bool BestBefore(const TableRow& a, const TableRow& b) {
  return std::tie(b.best, a.boardId, a.name) < std::tie(a.best, b.boardId, b.name);
}

// A player's row: the average cut to hundredths.
TableRow RowOf(const Member& board, const PlayerStanding& player) {
  return {board.id,     board.name,  player.name, player.plays,
          player.points, player.best,
          static_cast<std::uint64_t>(player.points) * 100 / player.plays};
}

}  // namespace

LeagueTable ComputeTable(const LeagueState& state, const LeagueSettings& settings,
                         YearMonth month) {
  LeagueTable table;
  table.month = month;
  for (const Standing* standing : state.StandingsOf(month)) {
    const Member* board = settings.FindMember(standing->board);
    // A standing of a board that is not a member, or one with no players, adds nothing, not even
    // to the counts.
    if (!board || standing->players.empty()) continue;
    ++table.boards;
    for (const PlayerStanding& player : standing->players) {
      ++table.players;
      const TableRow row = RowOf(*board, player);
      // The best round is chosen from every player, whether or not they reached the minimum plays.
      if (!table.bestRound || BestBefore(row, *table.bestRound)) table.bestRound = row;
      if (player.plays >= static_cast<std::uint32_t>(settings.minimumPlays)) {
        table.ranked.push_back(row);
      }
    }
  }
  std::sort(table.ranked.begin(), table.ranked.end(), RanksAbove);
  return table;
}

}  // namespace league
