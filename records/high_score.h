// The high-score file "QLEXOR.HI" (month stamp, champion name, champion
// score, three write-form lines). The month rollover that starts a new month
// of statistics is standings.h.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace records
