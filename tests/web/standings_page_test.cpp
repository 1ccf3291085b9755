// The standings page and its JSON, made from a door's bulletin and lists and
// a league's table: what a board's web site shows and what a board's own
// page reads, whatever names the players and the league's packets carry.
#include "web/standings_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "records/bulletins.h"

namespace {

// Stored as the door stores a name: 20 characters, blank-padded.
std::string Stored(const std::string& name) { return name + std::string(20 - name.size(), ' '); }

// A fixed time of writing, so the page's time element and the JSON's written field can be matched
// exactly.
const platform::LocalTime kWritten{2024, 3, 14, 9, 5, 7};

class StandingsPageTest : public ::testing::Test {
 protected:
  // One set of bulletin content is filled and copied into the standings, so the page's bulletin,
  // made by records::BulletinText, and the JSON rest on the same names.
  StandingsPageTest() {
    content.champion = {"03", Stored("Ada Lovelace"), 1234567};
    // The names carry markup and an escape sequence; the empty entry with zero plays is left out
    // of the JSON, whose lists hold two places each.
    content.averages = {{Stored("<script>x</script>"), 12.5, 4},
                        {Stored("Esc\x1b[5mBlink"), 6.66, 1234},
                        {"", 0, 0}};
    // Best scores hold unpadded names, one with a byte above ASCII, which the JSON shows as ü.
    content.bestScores = {{"Ada Lovelace", 151, 0}, {"J\x81rgen", 99, 0}, {"", 0, 0}};
    content.minPlays = 1;
    content.updated = {2024, 3, 14, 8, 0, 0};
    standings.month = {2024, 3};
    standings.champion = content.champion;
    standings.averages = content.averages;
    standings.bestScores = content.bestScores;
    standings.colourBulletin = records::BulletinText(content, true);
  }
  // Adds a league whose board and player names hold markup, an escape sequence, a quote and a
  // backslash, and whose bulletin is one coloured line.
  void JoinLeague() {
    league::LeagueTable table;
    table.month = {2024, 3};
    table.ranked = {{"2:250/1", "Board <One>", "Grace", 3, 300, 151, 10000},
                    {"2:250/2", "Two\x1b[2J", "Bob\"s \\ son", 12, 61, 9, 508}};
    // The best round is the first ranked row, so its name and board match the first table line in
    // the JSON.
    table.bestRound = table.ranked[0];
    table.boards = 2;
    table.players = 5;
    standings.league = web::LeagueStandings{"Word & Words", 3, "\x1b[1;31;40mLeague\r\n", table};
  }

  records::BulletinContent content;
  web::Standings standings;
};

TEST_F(StandingsPageTest, PageHoldsTheMonthTheTimeAndTheBulletinBlock) {
  const std::string page = web::StandingsHtml(standings, kWritten);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << page;
  EXPECT_NE(page.find("<title>Q-Lexor standings of March 2024</title>"), std::string::npos);
  EXPECT_NE(page.find("<time datetime=\"2024-03-14T09:05:07\">03-14-2024 at 09:05:07</time>"),
            std::string::npos);
  // The bulletin's first line: red rule, three blanks and 76 single lines.
  std::string rule = "<pre id=\"door\"><span class=\"f9\">   ";
  for (int i = 0; i < 76; ++i) rule += "─";
  EXPECT_NE(page.find(rule + "</span>\n"), std::string::npos);
  EXPECT_NE(page.find("1,234,567"), std::string::npos);
  // The check uses the id attribute, so only a league block, not the word "league" elsewhere,
  // would fail it.
  EXPECT_EQ(page.find("id=\"league\""), std::string::npos) << "no league, no league block";
}

TEST_F(StandingsPageTest, HostileNamesAreTextAndThePageLoadsNothing) {
  JoinLeague();
  const std::string page = web::StandingsHtml(standings, kWritten);
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  // The escape sequence was made safe before it reached the bulletin.
  EXPECT_NE(page.find("Esc?[5mBlink"), std::string::npos);
  // Every element of the page is one of these: no script, no link, no image,
  // nothing that fetches.
  const std::set<std::string> allowed{"html", "head", "meta", "title", "style", "body",
                                      "main", "h1",   "p",    "time",  "pre",   "span"};
  // Captures each opening tag's name; closing tags start with a slash and are not matched.
  const std::regex tag("<([a-zA-Z][a-zA-Z0-9]*)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator();
       ++it) {
    EXPECT_TRUE(allowed.count((*it)[1].str())) << (*it)[1].str();
  }
  // No attribute or CSS form that loads another resource may appear anywhere, the style block
  // included.
  for (const char* fetch : {"src=", "href=", "url(", "@import", "javascript:"}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  // The league bulletin becomes its own pre block: its colour code becomes a span and its CR LF a
  // newline.
  EXPECT_NE(page.find("<pre id=\"league\"><span class=\"f9\">League</span>\n</pre>"),
            std::string::npos);
}

TEST_F(StandingsPageTest, JsonGivesTheStandingsAsTheBulletinShowsThem) {
  // The whole JSON text is compared, layout included; without a league the field is null, and
  // entries with empty names do not appear.
  EXPECT_EQ(web::StandingsJson(standings, kWritten),
            "{\n"
            "  \"version\": 1,\n"
            "  \"month\": \"2024-03\",\n"
            "  \"written\": \"2024-03-14T09:05:07\",\n"
            "  \"champion\": {\"name\": \"Ada Lovelace\", \"score\": 1234567},\n"
            "  \"averages\": [\n"
            "    {\"place\": 1, \"name\": \"\\u003cscript\\u003ex\\u003c/script\\u003e\", "
            "\"average\": 12.5, \"plays\": 4},\n"
            "    {\"place\": 2, \"name\": \"Esc?[5mBlink\", \"average\": 6.66, \"plays\": 1234}\n"
            "  ],\n"
            "  \"bestScores\": [\n"
            "    {\"place\": 1, \"name\": \"Ada Lovelace\", \"score\": 151},\n"
            "    {\"place\": 2, \"name\": \"Jürgen\", \"score\": 99}\n"
            "  ],\n"
            "  \"league\": null\n"
            "}\n");
}

TEST_F(StandingsPageTest, JsonGivesTheLeaguesTable) {
  JoinLeague();
  const std::string json = web::StandingsJson(standings, kWritten);
  EXPECT_NE(json.find("  \"league\": {\n"
                      "    \"name\": \"Word \\u0026 Words\",\n"
                      "    \"month\": \"2024-03\",\n"
                      "    \"minimumPlays\": 3,\n"
                      "    \"boards\": 2,\n"
                      "    \"players\": 5,\n"
                      "    \"bestRound\": {\"name\": \"Grace\", \"boardId\": \"2:250/1\", "
                      "\"board\": \"Board \\u003cOne\\u003e\", \"score\": 151},\n"
                      "    \"table\": [\n"
                      "      {\"place\": 1, \"name\": \"Grace\", \"boardId\": \"2:250/1\", "
                      "\"board\": \"Board \\u003cOne\\u003e\", \"plays\": 3, \"average\": 100.00, "
                      "\"best\": 151},\n"
                      "      {\"place\": 2, \"name\": \"Bob\\\"s \\\\ son\", \"boardId\": \"2:250/2\", "
                      "\"board\": \"Two?[2J\", \"plays\": 12, \"average\": 5.08, \"best\": 9}\n"
                      "    ]\n"
                      "  }\n"
                      "}\n"),
            std::string::npos)
      << json;
}

TEST_F(StandingsPageTest, JsonWithNoPlayersHasEmptyListsAndNoBestRound) {
  // Lists holding only an empty entry count as having no players.
  standings.averages = {{"", 0, 0}};
  standings.bestScores = {{"", 0, 0}};
  JoinLeague();
  // With the table emptied and the optional best round reset, the league block must print an empty
  // table and null.
  standings.league->table.ranked.clear();
  standings.league->table.bestRound.reset();
  const std::string json = web::StandingsJson(standings, kWritten);
  // Empty lists print as [] on the same line as their key.
  EXPECT_NE(json.find("\"averages\": [],\n  \"bestScores\": [],"), std::string::npos) << json;
  EXPECT_NE(json.find("\"bestRound\": null,\n    \"table\": []"), std::string::npos) << json;
}

}  // namespace
