// The two lists the bulletins print: "QLEXOR.AVG", the ten best players of
// the month by average points per round, ranked from the whole player file
// each time, and "QLEXOR.TOT", the ten best round totals, kept up to date
// one round at a time. Rewriting them after a round, and at a new month,
// is standings.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/player_record.h"

namespace records {

inline constexpr std::size_t kListPlaces = 10;

// One place of the averages list; an empty place has an empty name, 0, 0.
struct AverageEntry {
  std::string Name;  // the 20-character name field as stored
  double Average = 0;
  double Plays = 0;
};

// One line of the best-scores list.
struct BestScoreLine {
  std::string Name;
  double Score = 0;
  double Reserved = 0;
};

// The ten lines of each list file (53 when missing, 62 when short).
std::vector<AverageEntry> ReadAverages();
std::vector<BestScoreLine> ReadBestScores();
// The same from a list file's text.
std::vector<AverageEntry> ParseAverages(std::string text);
std::vector<BestScoreLine> ParseBestScores(std::string text);

// The average of a record: points / plays x 100, its integer part, / 100;
// 0 without plays.
double PlayerAverage(double totalPoints, double totalPlays);

// The records a ranking reads: forEach visits each whole record in file
// order (its number and bytes) until the visit returns false and gives back
// the number of whole records; recordAt gives the bytes of a record by its
// number.
struct RankedRecords {
  std::function<std::int64_t(const std::function<bool(std::int64_t, RecordView)>& visit)> forEach;
  std::function<PlayerRecordBytes(std::int64_t number)> recordAt;
};

// The first `places` entries of the ranking of the records: players with at
// least minPlays rounds, in file order, then empty entries up to the number
// of records, put in descending order of average by the door's Shell sort
// (so equal averages keep the order it gives them). Every record is ranked;
// there is no limit on their number.
std::vector<AverageEntry> RankByAverage(const RankedRecords& records, int minPlays,
                                        std::size_t places);
// The same for a player file's bytes.
std::vector<AverageEntry> RankByAverage(std::string_view playerFile, int minPlays,
                                        std::size_t places);

// The list files' text: a line in write form for each entry. Names are
// written as the door shows stored names (ShownName: the safe-name rule, 20
// characters at most), and in the best-scores list in the one form of its
// player (PlayerKey, without the padding a stored name has).
std::string AveragesText(const std::vector<AverageEntry>& entries);
std::string BestScoresText(const std::vector<BestScoreLine>& lines);

// The list with a new round total put in above the first line whose score
// is less than or equal to it; the line pushed below the last place drops.
std::vector<BestScoreLine> InsertBestScore(const std::vector<BestScoreLine>& lines,
                                           std::string_view name, double roundTotal);

// For use inside an operation that already holds GameFilesLock
// (game_files_lock.h).
namespace unlocked {
// Ten placeholder lines in "QLEXOR.TOT": "","0","0".
void ResetBestScores();
// A whole list left in "QLEXOR.TMP" by a run killed before it was put in
// place is the newest list: it takes the place of "QLEXOR.TOT". Anything
// else there is removed.
void FinishBestScores();
}  // namespace unlocked

}  // namespace records
