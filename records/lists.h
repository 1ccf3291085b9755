// The two lists the bulletins print: "QLEXOR.AVG", the ten best players of
// the month by average points per round, rebuilt from the whole player file
// each time, and "QLEXOR.TOT", the ten best round totals, kept up to date
// one round at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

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

// The first `places` entries of the ranking of a player file's bytes:
// players with at least minPlays rounds, in file order, then empty entries
// up to the number of records, put in descending order of average by the
// door's Shell sort (so equal averages keep the order it gives them).
// Every record is ranked; there is no limit on their number.
std::vector<AverageEntry> RankByAverage(std::string_view playerFile, int minPlays,
                                        std::size_t places);

// The list with a new round total put in above the first line whose score
// is less than or equal to it; the line pushed below the last place drops.
std::vector<BestScoreLine> InsertBestScore(const std::vector<BestScoreLine>& lines,
                                           std::string_view name, double roundTotal);

// After a completed round (and at the end of a month rollover, with an empty
// name and "0"): rewrites the averages list, inserts the round total into
// the best-scores list, and writes the bulletins, each file replaced in one
// step. Every name is written as the door shows stored names (ShownName:
// the safe-name rule, 20 characters at most), and in the best-scores list
// in the one form of its player (PlayerKey, without the padding a stored
// name has), the lines already there included: a list written before keeps
// every score, each under its player's one form of the name. 53 when "QLEXOR.TOT" is missing, 62 when it has fewer than ten
// lines.
void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays);

// Ten placeholder lines in "QLEXOR.TOT": "","0","0".
void ResetBestScores();

// For use inside an operation that already holds GameFilesLock.
namespace unlocked {
void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays);
void ResetBestScores();
// The lists a month starts with, each written in one step: the averages
// list from the player file and the best-scores list of placeholders with
// an empty entry of 0 points on top. The bulletins are not written.
void StartMonthLists(int minPlays);
// A whole list left in "QLEXOR.TMP" by a run killed before it was put in
// place is the newest list: it takes the place of "QLEXOR.TOT". Anything
// else there is removed.
void FinishBestScores();
}  // namespace unlocked

}  // namespace records
