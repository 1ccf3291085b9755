// The top-ten bulletins the BBS shows its callers: "QLEXORG" with ANSI
// colour codes and "QLEXOR", the same 22 lines without them. The champion,
// the averages list beside the best-scores list, the minimum number of
// rounds and the time of the last update.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/high_score.h"
#include "records/lists.h"

namespace records {

// Everything a bulletin shows.
struct BulletinContent {
  Champion champion;
  std::vector<AverageEntry> averages;     // ten places
  std::vector<BestScoreLine> bestScores;  // ten places
  int minPlays = 0;
  platform::LocalTime updated;
};

// The six colour codes of the bulletins: bright foreground on black in the
// colour bulletin, nothing at all in the plain one.
struct BulletinColours {
  std::string red, white, yellow, green, cyan, blue;
};
BulletinColours ColoursFor(bool colour);

// Three blanks and a single line across the screen.
std::string BulletinRule();

// The 22 lines of a bulletin, each ended by CR LF; colour selects the file
// with the colour codes.
std::string BulletinText(const BulletinContent& content, bool colour);

// The texts of both bulletins, for the champion and the two lists as their
// files' texts hold them, updated now.
struct BulletinTexts {
  std::string colour;  // "QLEXORG"
  std::string plain;   // "QLEXOR"
};
BulletinTexts BulletinsOf(const platform::Clock& clock, int minPlays, const Champion& champion,
                          std::string averagesText, std::string bestScoresText);

// Reads "QLEXOR.HI", "QLEXOR.AVG" and "QLEXOR.TOT" and writes "QLEXORG" and
// "QLEXOR", replaced together (platform::ReplaceFiles).
void WriteBulletins(const platform::Clock& clock, int minPlays);

// For use inside an operation that already holds GameFilesLock.
namespace unlocked {
void WriteBulletins(const platform::Clock& clock, int minPlays);
}  // namespace unlocked

}  // namespace records
