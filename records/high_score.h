// The high-score file "QLEXOR.HI" (month stamp, champion name, champion
// score, three write-form lines) and the month rollover that starts a new
// month of statistics.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace records {

struct Champion {
  std::string MonthStamp;
  std::string Name;
  double Score = 0;
};

// Readers of the file; 53 when it is missing. The file is only ever replaced
// whole, so they need no lock.
std::string ReadMonthStamp();
Champion ReadChampion();
// The same from the file's text.
Champion ParseChampion(std::string text);

// Creates or replaces "QLEXOR.HI".
void WriteHighScoreFile(std::string_view month, std::string_view name, double score);

// After a completed round: the caller becomes champion when highPoints (as
// a number) beats the champion score; a tie keeps the champion.
void UpdateChampion(std::string_view name, std::string_view highPoints);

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
void MonthRollover(const platform::Clock& clock, std::string_view commandWord, int minPlays);
}  // namespace unlocked

}  // namespace records
