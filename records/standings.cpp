#include "records/standings.h"

#include <string>
#include <vector>

#include "platform/file_entries.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "records/bulletins.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"
#include "records/high_score.h"
#include "records/lists.h"
#include "records/player_file.h"

namespace records {
namespace {

constexpr std::string_view kNewCommand = "NEW";
constexpr std::string_view kNoChampion = "No One";

// The ranking of the player file in the door directory.
std::vector<AverageEntry> RankPlayerFile(int minPlays, std::size_t places) {
  return RankByAverage(RankedRecords{.forEach = ForEachPlayerRecord, .recordAt = ReadPlayerRecord},
                       minPlays, places);
}

// The texts of the two lists: the averages list ranked from the player
// file, and the best-scores list with the round total put in.
struct ListTexts {
  std::string averages;
  std::string bestScores;
};

ListTexts NewLists(const std::vector<BestScoreLine>& bestScores, std::string_view name,
                   double roundTotal, int minPlays) {
  return {AveragesText(RankPlayerFile(minPlays, kListPlaces)),
          BestScoresText(InsertBestScore(bestScores, name, roundTotal))};
}

void DeleteIfPresent(std::string_view path) {
  if (platform::FileExists(path)) platform::DeleteFile(path);
}

// Last month's bulletin kept under its ".Old" name (for "NEW" none is kept);
// a bulletin that is not there is skipped, so the rollover always
// completes. The text is copied rather than the file renamed, so that a
// bulletin the sysop linked into the board's directories stays linked and
// its next text reaches the board; an ".Old" name that is a link is written
// through as well.
void KeepOldBulletin(std::string_view bulletin, std::string_view oldName, bool keep) {
  const bool throughLink = keep && platform::IsSymbolicLink(oldName);
  if (!throughLink) DeleteIfPresent(oldName);
  if (keep && platform::FileExists(bulletin)) {
    platform::ReplaceFile(oldName, platform::ReadWholeFile(bulletin));
  }
}

// The player file starts the month empty; emptied in place (through a link
// the sysop made, keeping its mode) rather than deleted and made anew.
void EmptyPlayerFile() { platform::ReplaceFile(kPlayerFile, ""); }

// The rollover for the champion the new month starts with. The month stamp
// is written only once last month's bulletins are kept and the month's
// statistics started, so that a rollover cut short (a node killed, a full
// disk) is run again by the next round start; the bulletins come after it
// (they show the champion of "QLEXOR.HI"), so that a rollover run again
// still keeps last month's. Bulletins a rollover did not get to write are
// written by the next round's end.
void RollOver(const platform::Clock& clock, std::string_view commandWord, int minPlays,
              const Champion& champion) {
  const bool keep = commandWord != kNewCommand;
  KeepOldBulletin(kPlainBulletin, kOldPlainBulletin, keep);
  KeepOldBulletin(kColourBulletin, kOldColourBulletin, keep);
  EmptyPlayerFile();
  unlocked::StartMonthLists(minPlays);
  WriteHighScoreFile(platform::MonthText(clock.Now()), champion.Name, champion.Score);
  unlocked::WriteBulletins(clock, minPlays);
}

}  // namespace

void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays) {
  GameFilesLock lock;
  unlocked::UpdateLists(clock, name, roundTotal, minPlays);
}

void ResetBestScores() {
  GameFilesLock lock;
  unlocked::ResetBestScores();
}

void MonthRollover(const platform::Clock& clock, std::string_view commandWord, int minPlays) {
  GameFilesLock lock;
  unlocked::MonthRollover(clock, commandWord, minPlays);
}

bool CheckMonth(const platform::Clock& clock, std::string_view commandWord, int minPlays) {
  GameFilesLock lock;
  if (ReadMonthStamp() == platform::MonthText(clock.Now())) return false;
  unlocked::MonthRollover(clock, commandWord, minPlays);
  return true;
}

bool PrepareHighScoreFile(const platform::Clock& clock, std::string_view commandWord,
                          int minPlays, const std::function<void()>& announce) {
  GameFilesLock lock;
  if (platform::FileExists(kHighScoreFile) && commandWord != kNewCommand) return false;
  if (announce) announce();
  RollOver(clock, kNewCommand, minPlays, Champion{"", std::string(kNoChampion), 0});
  return true;
}

namespace unlocked {

// The lists and the bulletins that show them, replaced together: a
// round's end waits for the disk once for all four (platform::ReplaceFiles
// says why no order among them is needed).
void UpdateLists(const platform::Clock& clock, std::string_view name,
                 std::string_view roundTotal, int minPlays) {
  const ListTexts lists =
      NewLists(ReadBestScores(), name, platform::LeadingNumber(roundTotal), minPlays);
  const BulletinTexts bulletins =
      BulletinsOf(clock, minPlays, ReadChampion(), lists.averages, lists.bestScores);
  const platform::FileContent files[] = {{kAveragesFile, lists.averages},
                                         {kBestScoresFile, lists.bestScores},
                                         {kColourBulletin, bulletins.colour},
                                         {kPlainBulletin, bulletins.plain}};
  platform::ReplaceFiles(files);
}

// Each list in a step of its own: in a rollover they are durable before
// the month stamp is written.
void StartMonthLists(int minPlays) {
  const ListTexts lists = NewLists(std::vector<BestScoreLine>(kListPlaces), "", 0, minPlays);
  platform::ReplaceFile(kAveragesFile, lists.averages);
  platform::ReplaceFile(kBestScoresFile, lists.bestScores);
}

void MonthRollover(const platform::Clock& clock, std::string_view commandWord, int minPlays) {
  RollOver(clock, commandWord, minPlays, ReadChampion());
}

}  // namespace unlocked
}  // namespace records
