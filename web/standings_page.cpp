#include "web/standings_page.h"

#include <cstdio>

#include "league/league_bulletin.h"
#include "platform/text.h"
#include "records/player_record.h"
#include "web/bulletin_html.h"
#include "web/json_text.h"

namespace web {
namespace {

// The bulletins are 80 columns of a DOS screen. The block's letters are
// sized so that the whole width fits a phone's screen (a monospace letter
// is about 0.6 of its size wide: 80 of them about 48 sizes, 49 to be safe,
// the page's margins taken off), and no larger than the reader's own text.
constexpr const char* kStyle =
    "body{margin:0;padding:.5rem;background:#000;color:#aaaaaa;font-family:sans-serif}\n"
    "h1{font-size:1.25rem;margin:.25rem 0;color:#ffffff}\n"
    "p{margin:.25rem 0 .75rem}\n"
    "pre{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
    "font-size:min(1rem,calc((100vw - 1rem) / 49));line-height:1.15;margin:0 0 1.5rem;"
    "overflow-x:auto;background:#000;color:#aaaaaa}\n";

// "2024-03-14T12:07:00", the board's local time.
std::string IsoTime(const platform::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

// "03-14-2024 at 12:07:00", as the bulletins write a time.
std::string ShownTime(const platform::LocalTime& t) {
  return platform::DateText(t) + " at " + platform::TimeText(t);
}

std::string Block(const char* id, const std::string& colourBulletin) {
  return "<pre id=\"" + std::string(id) + "\">" + BulletinHtml(colourBulletin) + "</pre>\n";
}

// A name the door stored, as the bulletins show it: made safe, without
// the padding of its field.
std::string StoredName(const std::string& name) {
  return JsonPcString(platform::TrimRight(records::ShownName(name)));
}

// A name from another board, as the league's bulletin shows it.
std::string OutsideName(const std::string& name) {
  return JsonPcString(platform::Trim(league::ShownText(name, name.size())));
}

std::string ChampionJson(const records::Champion& champion) {
  return JsonInlineObject({{"name", StoredName(champion.Name)},
                           {"score", JsonNumber(champion.Score)}});
}

// The places with a player, each its place, its name and what `more` gives;
// the bulletins' empty places are left out.
template <typename Entry, typename More>
std::string PlacesJson(const std::vector<Entry>& entries, More more) {
  std::vector<std::string> places;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (platform::Trim(entries[i].Name).empty()) continue;
    JsonMembers members{{"place", JsonNumber(static_cast<double>(i + 1))},
                        {"name", StoredName(entries[i].Name)}};
    for (auto& member : more(entries[i])) members.push_back(std::move(member));
    places.push_back(JsonInlineObject(members));
  }
  return JsonArray(places, 2);
}

std::string AveragesJson(const std::vector<records::AverageEntry>& entries) {
  return PlacesJson(entries, [](const records::AverageEntry& e) {
    return JsonMembers{{"average", JsonNumber(e.Average)}, {"plays", JsonNumber(e.Plays)}};
  });
}

std::string BestScoresJson(const std::vector<records::BestScoreLine>& lines) {
  return PlacesJson(lines, [](const records::BestScoreLine& line) {
    return JsonMembers{{"score", JsonNumber(line.Score)}};
  });
}

// An average in hundredths as the bulletin shows it: 1234 is 12.34.
std::string HundredthsJson(std::uint64_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(hundredths / 100),
                static_cast<unsigned long long>(hundredths % 100));
  return text;
}

JsonMembers RowMembers(const league::TableRow& row) {
  return {{"name", OutsideName(row.name)},
          {"boardId", OutsideName(row.boardId)},
          {"board", OutsideName(row.boardName)}};
}

std::string TableJson(const league::LeagueTable& table) {
  std::vector<std::string> places;
  for (std::size_t i = 0; i < table.ranked.size() && i < league::kTablePlaces; ++i) {
    const league::TableRow& row = table.ranked[i];
    JsonMembers members{{"place", JsonNumber(static_cast<double>(i + 1))}};
    for (auto& member : RowMembers(row)) members.push_back(std::move(member));
    members.push_back({"plays", JsonNumber(row.plays)});
    members.push_back({"average", HundredthsJson(row.averageHundredths)});
    members.push_back({"best", JsonNumber(row.best)});
    places.push_back(JsonInlineObject(members));
  }
  return JsonArray(places, 4);
}

std::string BestRoundJson(const league::LeagueTable& table) {
  if (!table.bestRound) return "null";
  JsonMembers members = RowMembers(*table.bestRound);
  members.push_back({"score", JsonNumber(table.bestRound->best)});
  return JsonInlineObject(members);
}

std::string LeagueJson(const std::optional<LeagueStandings>& league) {
  if (!league) return "null";
  return JsonObject({{"name", OutsideName(league->name)},
                     {"month", JsonString(league->table.month.Text())},
                     {"minimumPlays", JsonNumber(league->minimumPlays)},
                     {"boards", JsonNumber(league->table.boards)},
                     {"players", JsonNumber(league->table.players)},
                     {"bestRound", BestRoundJson(league->table)},
                     {"table", TableJson(league->table)}},
                    2);
}

}  // namespace

std::string StandingsHtml(const Standings& standings, const platform::LocalTime& written) {
  const std::string month = league::MonthName(standings.month);
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Q-Lexor standings of " + month + "</title>\n"
      "<style>\n" + kStyle + BulletinColourRules() + "</style>\n"
      "</head>\n"
      "<body>\n"
      "<main>\n"
      "<h1>Q-Lexor standings of " + month + "</h1>\n"
      "<p>Written <time datetime=\"" + IsoTime(written) + "\">" + ShownTime(written) +
      "</time></p>\n" +
      Block("door", standings.colourBulletin);
  if (standings.league) page += Block("league", standings.league->colourBulletin);
  return page + "</main>\n</body>\n</html>\n";
}

std::string StandingsJson(const Standings& standings, const platform::LocalTime& written) {
  return JsonObject({{"version", JsonNumber(kJsonVersion)},
                     {"month", JsonString(standings.month.Text())},
                     {"written", JsonString(IsoTime(written))},
                     {"champion", ChampionJson(standings.champion)},
                     {"averages", AveragesJson(standings.averages)},
                     {"bestScores", BestScoresJson(standings.bestScores)},
                     {"league", LeagueJson(standings.league)}},
                    0) +
         "\n";
}

}  // namespace web
