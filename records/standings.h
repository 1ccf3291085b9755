// The standings of the month as the door keeps them: after each completed
// round the two lists rewritten and then the bulletins that show them, and
// at a new month the rollover that starts the month's statistics and
// standings afresh. Each operation holds GameFilesLock for its whole
// duration.
#pragma once

#include <functional>
#include <string_view>

#include "platform/clock.h"

namespace records {

// After a completed round: rewrites the averages list from the player file,
// inserts the round total into the best-scores list, and writes the
// bulletins that show them, the four files replaced together
// (platform::ReplaceFiles). The lists are written as AveragesText and
// BestScoresText spell them, the best-scores lines already there included:
// a list written before keeps every score, each under its player's one form
// of the name. 53 when "QLEXOR.TOT" is missing, 62 when it has fewer than
// ten lines.
void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays);

// Ten placeholder lines in "QLEXOR.TOT": "","0","0".
void ResetBestScores();

// The month rollover for the command word: the month stamp advanced (the
// champion carried over), last month's bulletins kept as "QLEXOR.Old" and
// "QLEXORG.Old" (none kept for "NEW"; a missing bulletin is skipped), the
// player file emptied, the best-scores list reset, and the lists and
// bulletins written afresh with minPlays. The month stamp is written after
// the statistics are started and before the bulletins, so that a rollover
// cut short is run again by the next round start.
void MonthRollover(const platform::Clock& clock, std::string_view commandWord, int minPlays);

// The round start's month check, as one operation: rolls the month over
// when the stamp differs from the system month. Only one node rolls a month
// over; the others then find the new stamp. True when it rolled over.
bool CheckMonth(const platform::Clock& clock, std::string_view commandWord, int minPlays);

// Start-up: when "QLEXOR.HI" is missing or the command word is "NEW", calls
// announce and runs the rollover as for "NEW" with the champion "No One"
// at 0, which writes the fresh file (this month, "No One", 0). True when it
// did (the command word becomes "NEW").
bool PrepareHighScoreFile(const platform::Clock& clock, std::string_view commandWord,
                          int minPlays, const std::function<void()>& announce);

// For use inside an operation that already holds GameFilesLock.
namespace unlocked {
void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays);
// The lists a month starts with, each written in one step: the averages
// list from the player file and the best-scores list of placeholders with
// an empty entry of 0 points on top. The bulletins are not written.
void StartMonthLists(int minPlays);
void MonthRollover(const platform::Clock& clock, std::string_view commandWord, int minPlays);
}  // namespace unlocked

}  // namespace records
