/*
 * Reads and writes the high-score file: a month stamp, a champion name and a score, one write-form
 * line each. UpdateChampion holds GameFilesLock from its read through its write, so two nodes
 * finishing at once cannot both compare against the same old champion.
 */
#include "records/high_score.h"

#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"
#include "records/player_record.h"

namespace records {

std::string ReadMonthStamp() {
  // Only the first item is read, rather than the whole file.
  platform::TextFileReader reader(kHighScoreFile);
  return reader.ReadItem();
}

Champion ReadChampion() { return ParseChampion(platform::ReadWholeFile(kHighScoreFile)); }

Champion ParseChampion(std::string text) {
  platform::TextLines reader(std::move(text));
  Champion champion;
  champion.MonthStamp = reader.ReadItem();
  champion.Name = reader.ReadItem();
  champion.Score = reader.ReadNumber();
  return champion;
}

void WriteHighScoreFile(std::string_view month, std::string_view name, double score) {
  // A champion stored before names were made safe is kept shown as safe.
  const std::vector<std::string> lines{platform::WriteFormLine({std::string(month)}),
                                       platform::WriteFormLine({ShownName(name)}),
                                       platform::WriteFormLine({score})};
  // All three lines are replaced in one step, so the stamp and the champion are always read
  // together.
  platform::ReplaceFile(kHighScoreFile, platform::CrLfLines(lines));
}

void UpdateChampion(std::string_view name, std::string_view highPoints) {
  GameFilesLock lock;
  const Champion champion = ReadChampion();
  const double points = platform::LeadingNumber(highPoints);
  // The month stamp is carried over unchanged. Because the comparison is strict, a score of 151
  // against a champion's 151 writes nothing.
  if (points > champion.Score) WriteHighScoreFile(champion.MonthStamp, name, points);
}

}  // namespace records
