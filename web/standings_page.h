// The month's standings for the board's web site: "index.html", the
// bulletins as a caller sees them, and "standings.json", the same standings
// for a board's own page to use. Made from what the door and the league
// have written, and the time the page is written: text out, no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "league/packet.h"
#include "league/table.h"
#include "platform/clock.h"
#include "records/high_score.h"
#include "records/lists.h"

namespace web {

inline constexpr std::string_view kPageFile = "index.html";
inline constexpr std::string_view kJsonFile = "standings.json";

// The version of the JSON's layout: it changes only when a field changes
// its meaning or goes away (fields may be added).
inline constexpr int kJsonVersion = 1;

// The league's part, when the board is in a league and callers see its
// bulletin.
struct LeagueStandings {
  std::string name;
  int minimumPlays = 0;
  std::string colourBulletin;  // "QLEAGUEG" as written
  league::LeagueTable table;
};

struct Standings {
  league::YearMonth month;     // of the door's files
  std::string colourBulletin;  // "QLEXORG" as written
  records::Champion champion;
  std::vector<records::AverageEntry> averages;
  std::vector<records::BestScoreLine> bestScores;
  std::optional<LeagueStandings> league;
};

// The page: the month, the time written, and each colour bulletin in a
// block of the screen's colours. No script and nothing from elsewhere.
std::string StandingsHtml(const Standings& standings, const platform::LocalTime& written);
// The same standings as JSON (docs/web.md gives its fields).
std::string StandingsJson(const Standings& standings, const platform::LocalTime& written);

}  // namespace web
