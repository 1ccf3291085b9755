// The two top-ten bulletins, byte for byte, and the report-format fields
// they are made of.
#include "records/bulletins.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"
#include "records/high_score.h"
#include "records/lists.h"
#include "records/report_format.h"
#include "support/temp_dir.h"

namespace {

// Padding helper; the expected lines are built from exact blank counts, so a count that is off by
// one breaks the byte-for-byte comparison.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// Rule lines are runs of one repeated byte. Single and Double give the two kinds, and each count
// must match the bulletin's widths exactly.
std::string Single(std::size_t n) { return std::string(n, '\xC4'); }
std::string Double(std::size_t n) { return std::string(n, '\xCD'); }

// In the colour bulletin an escape sequence comes before each group of fields, so these are joined
// straight into the expected text.
const std::string kRed = "\x1b[1;31;40m";
const std::string kWhite = "\x1b[1;37;40m";
const std::string kYellow = "\x1b[1;33;40m";
const std::string kGreen = "\x1b[1;32;40m";
const std::string kCyan = "\x1b[1;36;40m";
const std::string kBlue = "\x1b[1;34;40m";

// The colour codes of one bulletin: the escape sequences, or nothing.
struct Codes {
  std::string red, white, yellow, green, cyan, blue;
};
// kColour and kPlain let one builder make both bulletins. With kPlain every code is the empty
// string, so the plain text is the colour text with the codes removed.
const Codes kColour{kRed, kWhite, kYellow, kGreen, kCyan, kBlue};
const Codes kPlain{};

// Every line, the last one included, ends in CR LF, so an expected bulletin always ends with a
// line break. An empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of places with no one in them.
std::vector<std::string> EmptyPlaces(const Codes& c) {
  std::vector<std::string> lines;
  // The place column is three characters wide. Single digits get a leading blank, as kPlaceMask
  // gives for 1 and 10 in the field tests.
  const char* places[] = {" 1.", " 2.", " 3.", " 4.", " 5.", " 6.", " 7.", " 8.", " 9.", "10."};
  for (const char* place : places) {
    // A place line holds the place, a 24-column average name, the six-wide average and plays
    // fields, four blanks, then three blanks, the 24-column best-score name and the five-wide
    // score. Zero shows as "  0.00", "     0" and "    0".
    lines.push_back(c.white + place + " " + c.yellow + Blanks(24) + "  0.00" + " " + "     0" +
                    Blanks(4) + c.green + Blanks(3) + Blanks(24) + " " + "    0");
  }
  return lines;
}

// A whole bulletin: the champion line, the place lines, the minimum text
// and the update line as given.
std::string Bulletin(const Codes& c, const std::string& championLine,
                     const std::vector<std::string>& places, const std::string& minimum,
                     const std::string& updateLine) {
  // The eight heading lines come first: rule, title, the champion line as the third line, rule,
  // banner, column rules, headings and underlines. The champion line gets only the red code, so
  // the caller supplies its centring blanks.
  std::vector<std::string> lines{
      c.red + Blanks(3) + Single(76),
      c.red + Blanks(26) + "** Champion Q-Lexor Score ** ",
      c.red + championLine,
      c.red + Blanks(3) + Single(76),
      c.white + Blanks(10) + Single(4) + Double(6) + "   Q-Lexor Top 10 Scores of the Month   " +
          Double(6) + Single(4),
      c.yellow + Blanks(4) + Single(37) + Blanks(4) + c.green + " " + Single(32),
      c.yellow + "          Player  Name        Avg   Plays    " + c.green +
          "        Player  Name       Points",
      c.yellow + Blanks(4) + Single(24) + " " + Single(5) + Blanks(2) + Single(5) + Blanks(4) +
          c.green + Blanks(2) + Single(24) + " " + Single(6),
  };
  lines.insert(lines.end(), places.begin(), places.end());
  // The minimum text is inserted as given, so callers pass the minimum field's own form, such as "
  // 5" or "%100".
  lines.push_back(c.cyan + Blanks(4) + Single(6) + " (Minimum " + minimum + " Plays Req'd) " +
                  Single(5));
  lines.push_back(c.blue + Blanks(3) + Single(76));
  lines.push_back(c.blue + updateLine);
  lines.push_back(c.blue + Blanks(3) + Single(76));
  return Joined(lines);
}

// 17 March 1994, 09:05:07.
const platform::LocalTime kUpdated{1994, 3, 17, 9, 5, 7, 0.0};
// The date shows month-day-year and the time shows seconds. The text has 35 characters, and (80 -
// 35) / 2 = 22.5 rounds to the even 22 blanks.
const std::string kUpdateLine = Blanks(22) + "Last update: 03-17-1994 at 09:05:07";

// This is the content of a fresh start: the "No One" champion with 0, ten default entries in each
// list to fill the ten places, and the fixed update time. Only the minimum varies.
records::BulletinContent FreshContent(int minPlays) {
  records::BulletinContent content;
  content.champion = records::Champion{"03", "No One", 0};
  content.averages.assign(10, records::AverageEntry{});
  content.bestScores.assign(10, records::BestScoreLine{});
  content.minPlays = minPlays;
  content.updated = kUpdated;
  return content;
}

// "No One with high points of 0" has 28 characters, so (80 - 28) / 2 gives 26 blanks.
const std::string kNoOneLine = Blanks(26) + "No One with high points of 0";

// The same content must give both bulletins, which differ only by the colour codes.
TEST(BulletinText, FreshStartPlainAndColour) {
  const records::BulletinContent content = FreshContent(0);
  EXPECT_EQ(records::BulletinText(content, false),
            Bulletin(kPlain, kNoOneLine, EmptyPlaces(kPlain), " 0", kUpdateLine));
  EXPECT_EQ(records::BulletinText(content, true),
            Bulletin(kColour, kNoOneLine, EmptyPlaces(kColour), " 0", kUpdateLine));
}

TEST(BulletinText, PlainHasNoEscapeAndColourStartsRed) {
  const records::BulletinContent content = FreshContent(5);
  EXPECT_EQ(records::BulletinText(content, false).find('\x1b'), std::string::npos);
  // The first 13 bytes of the colour text are the 10-byte red code and the three blanks that open
  // the first rule line.
  EXPECT_EQ(records::BulletinText(content, true).substr(0, 13), "\x1b[1;31;40m   ");
}

TEST(BulletinText, MinimumField) {
  struct Case {
    int minimum;
    std::string field;
  } cases[] = {{5, " 5"}, {0, " 0"}, {99, "99"}, {100, "%100"}, {-5, "-5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(records::BulletinText(FreshContent(c.minimum), false),
              Bulletin(kPlain, kNoOneLine, EmptyPlaces(kPlain), c.field, kUpdateLine))
        << c.minimum;
  }
}

TEST(BulletinText, ChampionWithThousandsSeparators) {
  records::BulletinContent content = FreshContent(5);
  // The stored name keeps the trailing blanks of its 20-character field. The champion line drops
  // them and groups the score in thousands, giving 40 characters and (80 - 40) / 2 = 20 blanks.
  content.champion = records::Champion{"03", "JOHN SMITH          ", 1234567};
  // "JOHN SMITH with high points of 1,234,567" has 40 characters.
  EXPECT_EQ(records::BulletinText(content, false),
            Bulletin(kPlain, Blanks(20) + "JOHN SMITH with high points of 1,234,567",
                     EmptyPlaces(kPlain), " 5", kUpdateLine));
}

TEST(BulletinText, PlacesShowBothLists) {
  records::BulletinContent content = FreshContent(1);
  // Average names arrive padded to 20 characters. They are trimmed, then padded to the 24-column
  // field, and 1234 plays show as " 1,234".
  content.averages[0] = records::AverageEntry{"John Smith          ", 6.66, 1234};
  content.averages[1] = records::AverageEntry{"Ann                 ", 3.33, 3};
  // The third field of a best-score line appears nowhere in the place line. The score 151 fills
  // the five-wide score field as "  151".
  content.bestScores[0] = records::BestScoreLine{"JOHN SMITH          ", 151, 0};
  content.bestScores[1] = records::BestScoreLine{"A name much longer than its field", 9, 0};
  std::vector<std::string> places = EmptyPlaces(kColour);
  places[0] = kWhite + " 1." + " " + kYellow + "John Smith" + Blanks(14) + "  6.66" + " " +
              " 1,234" + Blanks(4) + kGreen + Blanks(3) + "JOHN SMITH" + Blanks(14) + " " +
              "  151";
  // A name is shown with at most the 20 characters the player file holds,
  // even one a list written before names were bounded kept whole.
  places[1] = kWhite + " 2." + " " + kYellow + "Ann" + Blanks(21) + "  3.33" + " " + "     3" +
              Blanks(4) + kGreen + Blanks(3) + "A name much longer t" + Blanks(4) + " " + "    9";
  // Only the first two places change; places 3 to 10 stay as empty lines.
  EXPECT_EQ(records::BulletinText(content, true),
            Bulletin(kColour, kNoOneLine, places, " 1", kUpdateLine));
}

// Names stored before they were made safe (a champion, a player of the
// averages list, a best score) reach neither bulletin as escape sequences:
// each control character shows as "?", and the only escapes left are the
// colour bulletin's own colour codes.
TEST(BulletinText, StoredNamesWithEscapesAreShownSafe) {
  records::BulletinContent content = FreshContent(1);
  content.champion = records::Champion{"03", "Eve\x1b]0;x\x07", 150};
  // The average name is 7 characters plus 13 blanks, 20 in all. Shown as "Ada?[2J", it needs 17
  // more blanks to reach 24 columns.
  content.averages[0] = records::AverageEntry{"Ada\x1b[2J" + Blanks(13), 6.66, 3};
  content.bestScores[0] = records::BestScoreLine{"Bob\x07\x7f", 151, 0};
  // "Eve?]0;x? with high points of 150" has 33 characters.
  const std::string championLine = Blanks(24) + "Eve?]0;x? with high points of 150";
  // (80 - 33) / 2 is 23.5, which rounds to the even 24 blanks.
  for (const Codes& c : {kColour, kPlain}) {
    std::vector<std::string> places = EmptyPlaces(c);
    places[0] = c.white + " 1." + " " + c.yellow + "Ada?[2J" + Blanks(17) + "  6.66" + " " +
                "     3" + Blanks(4) + c.green + Blanks(3) + "Bob??" + Blanks(19) + " " + "  151";
    // A non-empty red code marks the colour pass, so each pass asks for the bulletin that matches
    // its codes.
    EXPECT_EQ(records::BulletinText(content, !c.red.empty()),
              Bulletin(c, championLine, places, " 1", kUpdateLine));
  }
}

// ---------------------------------------------------------------------------
// The fields

TEST(ReportFormat, NumberFields) {
  // Each mask fixes a width. Averages take six with two decimals, plays six with thousands commas,
  // scores five without commas, places two digits and a point, and minimums two. A value that does
  // not fit is shown whole behind "%": 1000 gives "%1000.00", and -10 gives "%-10" because the
  // sign needs a place.
  struct Case {
    double value;
    records::NumberMask mask;
    std::string text;
  } cases[] = {
      {6.66, records::kAverageMask, "  6.66"},  {0, records::kAverageMask, "  0.00"},
      {33.33, records::kAverageMask, " 33.33"}, {999.99, records::kAverageMask, "999.99"},
      {1000, records::kAverageMask, "%1000.00"}, {0.5, records::kAverageMask, "  0.50"},
      {1234, records::kPlaysMask, " 1,234"},    {12345, records::kPlaysMask, "12,345"},
      {999, records::kPlaysMask, "   999"},     {0, records::kPlaysMask, "     0"},
      {123456, records::kPlaysMask, "%123,456"}, {151, records::kScoreMask, "  151"},
      {99999, records::kScoreMask, "99999"},    {100000, records::kScoreMask, "%100000"},
      {1, records::kPlaceMask, " 1."},          {10, records::kPlaceMask, "10."},
      {5, records::kMinimumMask, " 5"},         {100, records::kMinimumMask, "%100"},
      {-10, records::kMinimumMask, "%-10"},
  };
  // The value is streamed into the failure message, so a failing case can be told apart from the
  // others.
  for (const Case& c : cases) EXPECT_EQ(records::NumberField(c.value, c.mask), c.text) << c.value;
}

// Blanks are (80 - length) / 2 with halves rounded to even. 29 gives 25.5, so 26; 35 gives 22.5,
// so 22; 27 gives 26.5, so 26; 33 gives 23.5, so 24. Empty text gets 40.
TEST(ReportFormat, Centring) {
  struct Case {
    std::size_t length, blanks;
  } cases[] = {{29, 26}, {35, 22}, {28, 26}, {27, 26}, {31, 24}, {33, 24}, {60, 10}, {80, 0},
               {0, 40}};
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    EXPECT_EQ(records::Centred(text), Blanks(c.blanks) + text) << c.length;
  }
  // Text wider than 80 gets no blanks and is not cut.
  EXPECT_EQ(records::Centred(std::string(90, 'x')), std::string(90, 'x'));
}

// The input is number text with a sign column. A leading blank is dropped, a minus is kept, and a
// comma goes before each group of three digits counted from the right, so three digits or fewer
// get none.
TEST(ReportFormat, ThousandsSeparators) {
  struct Case {
    std::string number, text;
  } cases[] = {{" 1234567", "1,234,567"}, {" 123", "123"},   {" 1234", "1,234"},
               {" 100000", "100,000"},    {" 0", "0"},       {"-1234", "-1,234"},
               {" 12345", "12,345"},      {" 999999", "999,999"}};
  for (const Case& c : cases) EXPECT_EQ(records::ThousandsText(c.number), c.text) << c.number;
}

// ---------------------------------------------------------------------------
// Writing the files

class BulletinFiles : public ::testing::Test {
 protected:
  // The high-score file and ten empty lines in each list give WriteBulletins every file it reads,
  // as a fresh start would leave them.
  BulletinFiles() {
    dir.Write("QLEXOR.HI", "\"03\"\r\n\"No One\"\r\n0\r\n");
    std::string empty;
    for (int i = 0; i < 10; ++i) empty += "\"\",0,0\r\n";
    dir.Write("QLEXOR.AVG", empty);
    dir.Write("QLEXOR.TOT", empty);
  }
  testsupport::TempDir dir;
  // Members are initialised in declaration order, so dir exists before cd switches into it. The
  // bare file names used by the code under test then resolve inside the temporary directory.
  testsupport::ChangeDirectory cd{dir.path()};
  // The clock is fixed at kUpdated, so the written update line equals kUpdateLine.
  platform::ManualClock clock{kUpdated};
};

TEST_F(BulletinFiles, WritesBothFiles) {
  // Plain text goes to "QLEXOR" and colour text to "QLEXORG", both in the current directory. With
  // no players, both match the fresh-start text.
  records::WriteBulletins(clock, 0);
  EXPECT_EQ(dir.Read("QLEXOR"),
            Bulletin(kPlain, kNoOneLine, EmptyPlaces(kPlain), " 0", kUpdateLine));
  EXPECT_EQ(dir.Read("QLEXORG"),
            Bulletin(kColour, kNoOneLine, EmptyPlaces(kColour), " 0", kUpdateLine));
}

TEST_F(BulletinFiles, ReadsTheListFiles) {
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Ann\"\r\n1234567\r\n");
  dir.Write("QLEXOR.AVG", "\"John Smith          \",6.66,1234\r\n"
                              "\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n"
                              "\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n");
  // The second best-score line quotes its numbers, yet it still reads as an empty place, so quoted
  // and bare numeric fields are both accepted.
  dir.Write("QLEXOR.TOT", "\"JOHN SMITH          \",151,0\r\n\"\",\"0\",\"0\"\r\n"
                          "\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n"
                          "\"\",0,0\r\n\"\",0,0\r\n\"\",0,0\r\n");
  // The minimum passed to WriteBulletins, 3, becomes the minimum line's " 3".
  records::WriteBulletins(clock, 3);
  std::vector<std::string> places = EmptyPlaces(kPlain);
  // The plain file has no colour codes, so the fields of a place line sit directly against each
  // other.
  places[0] = std::string(" 1.") + " " + "John Smith" + Blanks(14) + "  6.66" + " " + " 1,234" +
              Blanks(4) + Blanks(3) + "JOHN SMITH" + Blanks(14) + " " + "  151";
  // "Ann with high points of 1,234,567" has 33 characters: 23.5 blanks, even 24.
  EXPECT_EQ(dir.Read("QLEXOR"), Bulletin(kPlain, Blanks(24) + "Ann with high points of 1,234,567",
                                         places, " 3", kUpdateLine));
}

TEST_F(BulletinFiles, AMissingListIsAnError) {
  // With the averages list removed, a RuntimeError with code 53 must escape; reaching FAIL means
  // nothing was thrown.
  std::remove(dir.File("QLEXOR.AVG").c_str());
  try {
    records::WriteBulletins(clock, 0);
    FAIL() << "no error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 53);
  }
}

}  // namespace
