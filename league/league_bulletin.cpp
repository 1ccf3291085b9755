/*
 * Builds the text of a league bulletin from one month's league table. LeagueBulletinText stacks a
 * fixed run of lines and joins them with CR LF, and each line begins with a colour string from
 * records::ColoursFor. Outside text (the league name and the player and board names) goes through
 * ShownText, which cuts it to its column before records::TextField pads it, so every row keeps its
 * columns. PlaceLine builds one row for each of the ten places, whether or not the table ranks
 * that many players.
 */
#include "league/league_bulletin.h"

#include <vector>

#include "platform/text.h"
#include "platform/text_lines.h"
#include "records/bulletins.h"
#include "records/report_format.h"

namespace league {
namespace {

constexpr char kSingleLine = '\xC4';
constexpr char kDoubleLine = '\xCD';
constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kBoardWidth = 24;

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }
std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// "1 board", "12 boards"
std::string Counted(int count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// With no best round in the table the line says so instead. Otherwise the holder's name and board
// are cut to the same widths as the table columns below.
std::string BestRoundLine(const LeagueTable& table) {
  if (!table.bestRound) return "No rounds played yet";
  const TableRow& best = *table.bestRound;
  return "Best round: " + ShownText(best.name, kNameWidth) + " of " +
         ShownText(best.boardName, kBoardWidth) + " with " + std::to_string(best.best);
}

// The frame is symmetric: 4 single-line characters, 6 double-line ones, the title with three
// blanks on each side, then the same 6 and 4 in reverse order.
std::string TitleText(YearMonth month) {
  return Repeat(kSingleLine, 4) + Repeat(kDoubleLine, 6) + "   League Top 10 of " +
         MonthName(month) + "   " + Repeat(kDoubleLine, 6) + Repeat(kSingleLine, 4);
}

// The columns of a place: name, board, plays, average, best round.
std::string Columns(const std::string& name, const std::string& board, const std::string& plays,
                    const std::string& average, const std::string& best) {
  // Only the name and the board are padded here, to 20 and 24. The numbers are joined as given, so
  // the callers' field masks keep plays, average and best aligned. The heading rows call this with
  // labels and rules of matching widths.
  return records::TextField(name, kNameWidth) + " " + records::TextField(board, kBoardWidth) +
         " " + plays + "  " + average + "  " + best;
}

std::string PlaceLine(const records::BulletinColours& c, std::size_t place,
                      const LeagueTable& table) {
  // The place is shown 1-based: index 0 prints as 1 and index 9 as 10. White covers only the
  // number, and the rest of the row is yellow.
  const std::string number = c.white + Blanks(4) +
                             records::NumberField(static_cast<double>(place + 1), records::kPlaceMask) +
                             " " + c.yellow;
  // A table with fewer ranked rows than places still gets a numbered, empty line for each place,
  // so the bulletin keeps its line count.
  if (place >= table.ranked.size()) return number;
  const TableRow& row = table.ranked[place];
  // The average is held in hundredths and divided here: 1234 is shown as 12.34 through the average
  // mask.
  return number + Columns(ShownText(row.name, kNameWidth), ShownText(row.boardName, kBoardWidth),
                          records::NumberField(row.plays, records::kPlaysMask),
                          records::NumberField(static_cast<double>(row.averageHundredths) / 100,
                                               records::kAverageMask),
                          records::NumberField(row.best, records::kScoreMask));
}

}  // namespace

std::string MonthName(YearMonth month) {
  // Month 1 to 12 is used as an index into the names, so month 3 of 2026 picks kMonthNames[2].
  return std::string(kMonthNames[month.month - 1]) + " " + std::to_string(month.year);
}

std::string ShownText(std::string_view text, std::size_t most) {
  // The cut to `most` bytes is made on the raw text, before platform::SafeName sees it.
  return platform::SafeName(text.substr(0, most));
}

std::string LeagueBulletinText(const LeagueTable& table, std::string_view leagueName,
                               int minimumPlays, const platform::LocalTime& updated,
                               bool colour) {
  // Both the plain and the colour bulletin use this one layout, and only the colour strings in c
  // differ between them.
  const records::BulletinColours c = records::ColoursFor(colour);
  std::vector<std::string> lines;
  lines.push_back(c.red + records::BulletinRule());
  lines.push_back(c.red + records::Centred("** Q-Lexor League: " +
                                           ShownText(leagueName, kMaxLeagueNameBytes) + " **"));
  lines.push_back(c.red + records::Centred(BestRoundLine(table)));
  lines.push_back(c.red + records::BulletinRule());
  lines.push_back(c.white + records::Centred(TitleText(table.month)));
  lines.push_back(c.yellow + Blanks(4) + Repeat(kSingleLine, 71));
  // The labels and their rules are indented by 8 blanks so that they sit over the place rows'
  // columns. Those rows start after 4 blanks and the place number.
  lines.push_back(c.yellow + Blanks(8) + Columns("Player  Name", "Board", " Plays", "   Avg", " Best"));
  lines.push_back(c.yellow + Blanks(8) +
                  Columns(Repeat(kSingleLine, kNameWidth), Repeat(kSingleLine, kBoardWidth),
                          Repeat(kSingleLine, 6), Repeat(kSingleLine, 6), Repeat(kSingleLine, 5)));
  // The loop always writes kTablePlaces rows. That gives 8 heading lines, 10 places and 4 closing
  // lines: 22 in all.
  for (std::size_t place = 0; place < kTablePlaces; ++place) {
    lines.push_back(PlaceLine(c, place, table));
  }
  // The totals use singular or plural: 3 boards and 1 player end the line with "3 boards, 1
  // player".
  lines.push_back(c.cyan + Blanks(4) + Repeat(kSingleLine, 6) + " (Minimum " +
                  records::NumberField(minimumPlays, records::kMinimumMask) + " Plays Req'd) " +
                  Repeat(kSingleLine, 5) + " " + Counted(table.boards, "board") + ", " +
                  Counted(table.players, "player"));
  lines.push_back(c.blue + records::BulletinRule());
  lines.push_back(c.blue + records::Centred("Last update: " + platform::DateText(updated) + " at " +
                                            platform::TimeText(updated)));
  lines.push_back(c.blue + records::BulletinRule());
  return platform::CrLfLines(lines);
}

}  // namespace league
