#include "web/web_command.h"

#include "league/board_standing.h"
#include "league/exchange.h"
#include "league/league_bulletin.h"
#include "league/league_state.h"
#include "league/settings.h"
#include "league/table.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/path_lookup.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "records/game_files.h"
#include "records/game_files_lock.h"
#include "web/standings_page.h"

namespace web {
namespace {

constexpr std::string_view kWord = "WEB";

// Why the page could not be made, as the sysop is told.
class WebFault : public platform::MessageFault {
 public:
  using MessageFault::MessageFault;
};

// A file of the door directory read whole; a fault names it.
std::string ReadNamed(std::string_view name) {
  try {
    return platform::ReadWholeFile(name);
  } catch (const platform::RuntimeError& error) {
    throw WebFault(std::string(name) + ": " + error.what());
  }
}

// The door's standings, read under the lock of its files, so that the
// bulletin and the lists are of one update.
Standings ReadDoorStandings(const platform::Clock& clock) {
  records::GameFilesLock lock;
  Standings standings;
  standings.champion = records::ParseChampion(ReadNamed(records::kHighScoreFile));
  standings.averages = records::ParseAverages(ReadNamed(records::kAveragesFile));
  standings.bestScores = records::ParseBestScores(ReadNamed(records::kBestScoresFile));
  standings.colourBulletin = ReadNamed(records::kColourBulletin);
  standings.month = league::StampMonth(standings.champion.MonthStamp, league::MonthOf(clock.Now()));
  return standings;
}

// The league's part, when callers are shown its bulletin: the bulletin as
// the last exchange wrote it and the table of the packets it had taken.
// (Each file is replaced whole, so no lock is needed to read one; a page
// written during an exchange is put right by the next.)
std::optional<LeagueStandings> ReadLeagueStandings(const platform::Clock& clock) {
  const std::optional<std::string> bulletin = league::BulletinForCallers();
  if (!bulletin) return std::nullopt;
  const league::LeagueSettings settings = league::LoadSettings();
  const league::YearMonth now = league::MonthOf(clock.Now());
  const std::string bytes =
      platform::FileExists(league::kStateFile) ? ReadNamed(league::kStateFile) : std::string();
  const std::optional<league::LeagueState> state = league::ParseState(bytes, settings, now);
  if (!state) {
    throw WebFault(std::string(league::kStateFile) +
                   " is damaged: the next qlexor LEAGUE keeps it aside and takes the packets afresh");
  }
  return LeagueStandings{settings.league, settings.minimumPlays, ReadNamed(*bulletin),
                         league::ComputeTable(*state, settings, now)};
}

void WriteNamed(const std::string& path, const std::string& text) {
  try {
    platform::ReplaceFile(path, text);
  } catch (const platform::RuntimeError& error) {
    throw WebFault("cannot write " + path + ": " + error.what());
  }
}

std::string Done(const std::string& directory, const Standings& standings) {
  std::string text = "Wrote " + platform::JoinPath(directory, std::string(kPageFile)) + " and " +
                     platform::JoinPath(directory, std::string(kJsonFile)) + ": the standings of " +
                     league::MonthName(standings.month);
  if (standings.league) text += " and the league \"" + standings.league->name + "\"";
  return text + "\n";
}

league::WordAnswer WritePage(const std::string& directory, const platform::Clock& clock) {
  if (!platform::IsDirectory(directory)) throw WebFault("the directory " + directory + " is missing");
  Standings standings = ReadDoorStandings(clock);
  standings.league = ReadLeagueStandings(clock);
  const platform::LocalTime written = clock.Now();
  WriteNamed(platform::JoinPath(directory, std::string(kPageFile)), StandingsHtml(standings, written));
  WriteNamed(platform::JoinPath(directory, std::string(kJsonFile)), StandingsJson(standings, written));
  return {Done(directory, standings), 0};
}

league::WordAnswer Failure(const std::string& message) { return {"qlexor: " + message + "\n", 1}; }

}  // namespace

std::optional<league::WordAnswer> AnswerWebWord(std::string_view commandTail,
                                                const platform::Clock& clock) {
  const std::string_view line = platform::Trim(commandTail);
  const std::string_view word = line.substr(0, line.find(' '));
  if (platform::UpperCase(word) != kWord) return std::nullopt;
  const std::string directory(platform::Trim(line.substr(word.size())));
  if (directory.empty()) {
    return Failure("WEB needs the directory to write the page in: qlexor WEB DIRECTORY");
  }
  try {
    return WritePage(directory, clock);
  } catch (const platform::MessageFault& fault) {
    return Failure(fault.what());
  } catch (const platform::RuntimeError& error) {
    return Failure(std::string("the door's standings: ") + error.what());
  }
}

}  // namespace web
