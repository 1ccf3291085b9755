/*
 * Builds league test setups. A board's member line joins its id, public key text and name, and
 * LeagueSettingsText writes the settings with those lines. PrepareLeagueDirectory lays out the in
 * and out directories, the settings and the owner-only key file. WriteDoorMonth writes QLEXOR.HI
 * and QLEXOR.USR for one month of standings.
 */
#include "support/league_boards.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "records/player_record.h"
#include "support/temp_dir.h"

namespace testsupport {

std::string TestBoard::MemberLine() const {
  return "Member = " + id + " " + league::PublicKeyText(key.Public()) + " " + name + "\n";
}

std::string LeagueSettingsText(std::string_view league, const TestBoard& self,
                               const std::vector<TestBoard>& boards, std::string_view more) {
  // Inbound and outbound are the relative names "in" and "out", matching the directories
  // PrepareLeagueDirectory creates.
  std::string text = "; the league of " + self.name + "\nLeague = " + std::string(league) +
                     "\nBoard = " + self.id + "\nInbound = in\nOutbound = out\nMinimumPlays = 1\n";
  for (const TestBoard& board : boards) text += board.MemberLine();
  return text + std::string(more);
}

void PrepareLeagueDirectory(const std::string& directory, std::string_view league,
                            const TestBoard& self, const std::vector<TestBoard>& boards,
                            std::string_view more) {
  // Creates the directories before the files go in; create_directories also accepts ones that
  // already exist.
  std::filesystem::create_directories(directory + "/in");
  std::filesystem::create_directories(directory + "/out");
  WriteFile(directory + "/QLEAGUE.CFG", LeagueSettingsText(league, self, boards, more));
  const std::string key = directory + "/QLEAGUE.KEY";
  WriteFile(key, self.key.FileText());
  chmod(key.c_str(), 0600);
}

void WriteDoorMonth(const std::string& directory, int month,
                    const std::vector<league::PlayerStanding>& players) {
  char stamp[8];
  // Two digits with a leading zero: month 3 gives "03".
  std::snprintf(stamp, sizeof stamp, "%02d", month);
  WriteFile(directory + "/QLEXOR.HI", "\"" + std::string(stamp) + "\"\r\n\"No One\"\r\n0\r\n");
  std::string file;
  for (const league::PlayerStanding& player : players) {
    // Every record gets one play today and the last-play date 260301, whatever month is stamped in
    // QLEXOR.HI.
    const records::PlayerRecordBytes bytes = records::FormatPlayerRecord(
        {.Name = player.name, .PlaysToday = " 1", .LastPlayDate = "260301",
         .HighPoints = " " + std::to_string(player.best),
         .TotalPlays = " " + std::to_string(player.plays),
         .TotalPoints = " " + std::to_string(player.points)});
    file.append(bytes.begin(), bytes.end());
  }
  WriteFile(directory + "/QLEXOR.USR", file);
}

}  // namespace testsupport
