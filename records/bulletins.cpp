/*
 * Builds the two top-ten bulletins from the champion and the averages and best-scores lists, and
 * writes them. BulletinsOf parses the two list texts into one BulletinContent, and BulletinText
 * renders that content twice: once with the ColoursFor codes and once with empty ones. The codes
 * take no screen columns, so both files line up column for column. WriteBulletins takes
 * GameFilesLock, reads the high-score file and both lists, and hands both texts to one
 * platform::ReplaceFiles call.
 */
#include "records/bulletins.h"

#include <cmath>
#include <utility>

#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"
#include "records/player_record.h"
#include "records/report_format.h"

namespace records {
namespace {

// Each line character is a single byte, so Repeat(c, n) fills exactly n screen columns.
constexpr char kSingleLine = '\xC4';
constexpr char kDoubleLine = '\xCD';

// Bold (1) with a black background (40), and the foreground number as given. Where colour is off,
// this returns an empty string, so the plain bulletin keeps the same column layout.
std::string ColourCode(bool colour, const char* number) {
  return colour ? std::string("\x1b[1;") + number + ";40m" : std::string();
}

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }
std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The number text of a score as the door shows it (" 151", " 12.5").
std::string ScoreNumberText(double score) {
  // The 1e15 bound keeps the cast to int64 in range. A whole score such as 151 takes the integer
  // path; 12.5 takes the write-form path with a blank where a minus sign would go.
  if (score == std::floor(score) && std::fabs(score) < 1e15) {
    return platform::NumberText(static_cast<std::int64_t>(score));
  }
  return (score < 0 ? "" : " ") + platform::WriteFormNumber(score);
}

std::string ChampionLine(const Champion& champion) {
  return std::string(platform::TrimRight(ShownName(champion.Name))) + " with high points of " +
         ThousandsText(ScoreNumberText(champion.Score));
}

// 4 + 6 line characters, the 40-column caption, then 6 + 4 again: 60 columns, which Centred then
// places.
std::string TitleText() {
  return Repeat(kSingleLine, 4) + Repeat(kDoubleLine, 6) +
         "   Q-Lexor Top 10 Scores of the Month   " + Repeat(kDoubleLine, 6) +
         Repeat(kSingleLine, 4);
}

// The averages columns come first, then the best-scores columns, each side in its own colour. A
// default entry from the padding in BulletinText still prints its place number.
std::string PlaceLine(const BulletinColours& c, int place, const AverageEntry& average,
                      const BestScoreLine& best) {
  return c.white + NumberField(place, kPlaceMask) + " " + c.yellow +
         TextField(ShownName(average.Name), 24) + NumberField(average.Average, kAverageMask) + " " +
         NumberField(average.Plays, kPlaysMask) + Blanks(4) + c.green + Blanks(3) +
         TextField(ShownName(best.Name), 24) + " " + NumberField(best.Score, kScoreMask);
}

}  // namespace

BulletinColours ColoursFor(bool colour) {
  return BulletinColours{ColourCode(colour, "31"), ColourCode(colour, "37"),
                         ColourCode(colour, "33"), ColourCode(colour, "32"),
                         ColourCode(colour, "36"), ColourCode(colour, "34")};
}

// 3 blanks and 76 line characters: 79 columns.
std::string BulletinRule() { return Blanks(3) + Repeat(kSingleLine, 76); }

// 4 header lines, the title, 3 column-heading lines, kListPlaces place lines and 4 closing lines.
// With ten places, that is the 22 lines.
std::string BulletinText(const BulletinContent& content, bool colour) {
  const BulletinColours c = ColoursFor(colour);
  std::vector<std::string> lines;
  lines.push_back(c.red + BulletinRule());
  lines.push_back(c.red + Centred("** Champion Q-Lexor Score ** "));
  lines.push_back(c.red + Centred(ChampionLine(content.champion)));
  lines.push_back(c.red + BulletinRule());
  lines.push_back(c.white + Centred(TitleText()));
  // The 37-column yellow rule spans the underlines below it: name 24 + 1 + average 5 + 2 + plays
  // 5.
  lines.push_back(c.yellow + Blanks(4) + Repeat(kSingleLine, 37) + Blanks(4) + c.green +
                  Blanks(1) + Repeat(kSingleLine, 32));
  lines.push_back(c.yellow + "          Player  Name        Avg   Plays    " + c.green +
                  "        Player  Name       Points");
  lines.push_back(c.yellow + Blanks(4) + Repeat(kSingleLine, 24) + Blanks(1) +
                  Repeat(kSingleLine, 5) + Blanks(2) + Repeat(kSingleLine, 5) + Blanks(4) +
                  c.green + Blanks(2) + Repeat(kSingleLine, 24) + Blanks(1) +
                  Repeat(kSingleLine, 6));
  // A list shorter than kListPlaces is padded with default entries, so the bulletin always has the
  // same number of place lines.
  for (std::size_t place = 0; place < kListPlaces; ++place) {
    const AverageEntry average =
        place < content.averages.size() ? content.averages[place] : AverageEntry{};
    const BestScoreLine best =
        place < content.bestScores.size() ? content.bestScores[place] : BestScoreLine{};
    lines.push_back(PlaceLine(c, static_cast<int>(place) + 1, average, best));
  }
  lines.push_back(c.cyan + Blanks(4) + Repeat(kSingleLine, 6) + " (Minimum " +
                  NumberField(content.minPlays, kMinimumMask) + " Plays Req'd) " +
                  Repeat(kSingleLine, 5));
  lines.push_back(c.blue + BulletinRule());
  lines.push_back(c.blue + Centred("Last update: " + platform::DateText(content.updated) + " at " +
                                   platform::TimeText(content.updated)));
  lines.push_back(c.blue + BulletinRule());
  return platform::CrLfLines(lines);
}

// The clock is read once, so both bulletins carry the same update time.
BulletinTexts BulletinsOf(const platform::Clock& clock, int minPlays, const Champion& champion,
                          std::string averagesText, std::string bestScoresText) {
  BulletinContent content;
  content.champion = champion;
  content.averages = ParseAverages(std::move(averagesText));
  content.bestScores = ParseBestScores(std::move(bestScoresText));
  content.minPlays = minPlays;
  content.updated = clock.Now();
  return {BulletinText(content, true), BulletinText(content, false)};
}

void WriteBulletins(const platform::Clock& clock, int minPlays) {
  GameFilesLock lock;
  unlocked::WriteBulletins(clock, minPlays);
}

namespace unlocked {

// The caller must already hold GameFilesLock. Both bulletins are written and synced before either
// takes its place.
void WriteBulletins(const platform::Clock& clock, int minPlays) {
  const BulletinTexts texts =
      BulletinsOf(clock, minPlays, ReadChampion(), platform::ReadWholeFile(kAveragesFile),
                  platform::ReadWholeFile(kBestScoresFile));
  const platform::FileContent files[] = {{kColourBulletin, texts.colour},
                                         {kPlainBulletin, texts.plain}};
  platform::ReplaceFiles(files);
}

}  // namespace unlocked
}  // namespace records
