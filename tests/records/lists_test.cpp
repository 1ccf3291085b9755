// The averages list rebuilt from the player file, and the best-scores list
// kept up to date one round at a time.
#include "records/lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/error.h"
#include "records/standings.h"
#include "support/temp_dir.h"

namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string Padded(const std::string& text, std::size_t width) {
  return text + Blanks(width - text.size());
}

// A stored record: name, rounds of the month and points of the month.
std::string Record(const std::string& name, int plays, int points) {
  return Padded(name, 20) + " 1    " + "940301" + Padded(" 0", 12) +
         Padded(" " + std::to_string(plays), 4) + Padded(" " + std::to_string(points), 25) +
         Blanks(25) + "\r\n";
}

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

const std::string kEmptyRow = "\"\",0,0\r\n";

TEST(Average, IsCutToTwoDecimals) {
  struct Case {
    double points, plays, average;
  } cases[] = {
      {10, 3, 3.33}, {20, 3, 6.66}, {100, 3, 33.33}, {200, 3, 66.66},
      {7, 0, 0},     {0, 5, 0},     {150, 1, 150},   {1, 8, 0.12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(records::PlayerAverage(c.points, c.plays), c.average) << c.points << "/" << c.plays;
  }
}

TEST(Ranking, EqualAveragesComeOutInTheOrderOfTheDoorsSort) {
  // Gap 3 swaps D (5.00) with A, then gap 1 leaves the three 1.00 entries
  // as they stand: D, B, C, A.
  const std::string file = Record("A", 3, 3) + Record("B", 3, 3) + Record("C", 3, 3) +
                           Record("D", 3, 15);
  const auto entries = records::RankByAverage(file, 1, 5);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].Name, Padded("D", 20));
  EXPECT_EQ(entries[1].Name, Padded("B", 20));
  EXPECT_EQ(entries[2].Name, Padded("C", 20));
  EXPECT_EQ(entries[3].Name, Padded("A", 20));
  EXPECT_EQ(entries[4].Name, "");
  EXPECT_EQ(entries[0].Average, 5);
  EXPECT_EQ(entries[0].Plays, 3);
}

TEST(Ranking, EightPlayersRunTheGapsSevenThreeAndOne) {
  // Averages A 1, B 1, C 2, D 1, E 1, F 3, G 1, H 2 (one round each).
  // Gap 7 swaps H and A; gap 3 swaps F and C; gap 1 brings F to the top
  // past B and H, and C up to third past E, D and B: F H C B D E G A.
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  const int points[] = {1, 1, 2, 1, 1, 3, 1, 2};
  std::string file;
  for (int i = 0; i < 8; ++i) file += Record(names[i], 1, points[i]);
  const auto entries = records::RankByAverage(file, 1, 10);
  const char* order[] = {"F", "H", "C", "B", "D", "E", "G", "A", "", ""};
  for (int place = 0; place < 10; ++place) {
    const std::string expected = order[place][0] ? Padded(order[place], 20) : "";
    EXPECT_EQ(entries[place].Name, expected) << "place " << place + 1;
  }
}

TEST(Ranking, EveryRecordIsRankedBeyondTwoHundred) {
  std::string file;
  for (int n = 1; n <= 250; ++n) file += Record("P" + std::to_string(n), 1, n);
  const auto entries = records::RankByAverage(file, 1, 10);
  for (int place = 0; place < 10; ++place) {
    EXPECT_EQ(entries[place].Name, Padded("P" + std::to_string(250 - place), 20));
    EXPECT_EQ(entries[place].Average, 250 - place);
  }
}

TEST(Ranking, APartialRecordAtTheEndIsLeftOut) {
  const std::string file = Record("A", 1, 5) + Record("B", 1, 9).substr(0, 60);
  const auto entries = records::RankByAverage(file, 0, 2);
  EXPECT_EQ(entries[0].Name, Padded("A", 20));
  EXPECT_EQ(entries[1].Name, "");
}

// A door directory with a champion and a best-scores list.
class ListFiles : public ::testing::Test {
 protected:
  ListFiles() {
    dir.Write("QLEXOR.HI", "\"03\"\r\n\"No One\"\r\n0\r\n");
    dir.Write("QLEXOR.TOT",
              "\"A\",100,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n\"E\",60,0\r\n"
              "\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n\"J\",10,5\r\n");
  }
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd{dir.path()};
  platform::ManualClock clock{platform::LocalTime{1994, 3, 17, 21, 45, 9, 0.0}};
};

TEST_F(ListFiles, AveragesListsQualifyingPlayersBestFirst) {
  dir.Write("QLEXOR.USR", Record("First", 3, 10) + Record("Second", 3, 20) + Record("Third", 0, 7));
  records::UpdateLists(clock, "Second", " 5", 1);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "\"Second              \",6.66,3\r\n"
                                    "\"First               \",3.33,3\r\n" +
                                        Repeat(kEmptyRow, 8));
}

TEST_F(ListFiles, AMinimumOfZeroListsPlayersWithoutRounds) {
  dir.Write("QLEXOR.USR", Record("First", 3, 10) + Record("Second", 3, 20) + Record("Third", 0, 7));
  records::UpdateLists(clock, "Second", " 5", 0);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "\"Second              \",6.66,3\r\n"
                                    "\"First               \",3.33,3\r\n"
                                    "\"Third               \",0,0\r\n" +
                                        Repeat(kEmptyRow, 7));
}

TEST_F(ListFiles, AveragesAreCutNotRounded) {
  dir.Write("QLEXOR.USR", Record("Low", 3, 100) + Record("High", 3, 200));
  records::UpdateLists(clock, "High", " 5", 1);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "\"High                \",66.66,3\r\n"
                                    "\"Low                 \",33.33,3\r\n" +
                                        Repeat(kEmptyRow, 8));
}

TEST_F(ListFiles, AMissingPlayerFileIsCreatedEmpty) {
  records::UpdateLists(clock, "", "0", 1);
  EXPECT_EQ(dir.Read("QLEXOR.USR"), "");
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), Repeat(kEmptyRow, 10));
}

TEST_F(ListFiles, ARoundTotalGoesAboveTheFirstScoreItReaches) {
  struct Case {
    std::string roundTotal, list;
  } cases[] = {
      {" 90",
       "\"A\",100,0\r\n\"New\",90,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n"
       "\"E\",60,0\r\n\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n"},
      {" 10",
       "\"A\",100,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n\"E\",60,0\r\n"
       "\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n\"New\",10,0\r\n"},
      {" 9",
       "\"A\",100,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n\"E\",60,0\r\n"
       "\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n\"J\",10,5\r\n"},
      {" 180",
       "\"New\",180,0\r\n\"A\",100,0\r\n\"B\",90,0\r\n\"C\",80,0\r\n\"D\",70,0\r\n"
       "\"E\",60,0\r\n\"F\",50,0\r\n\"G\",40,0\r\n\"H\",30,0\r\n\"I\",20,0\r\n"},
  };
  const std::string original = dir.Read("QLEXOR.TOT");
  for (const Case& c : cases) {
    dir.Write("QLEXOR.TOT", original);
    records::UpdateLists(clock, "New", c.roundTotal, 1);
    EXPECT_EQ(dir.Read("QLEXOR.TOT"), c.list) << c.roundTotal;
    EXPECT_FALSE(dir.Exists("QLEXOR.TMP"));
  }
}

TEST_F(ListFiles, PlaceholdersAreCopiedAsPlainZeros) {
  records::ResetBestScores();
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), Repeat("\"\",\"0\",\"0\"\r\n", 10));
  // A returning player's name comes padded from the player file; the list
  // holds every player's name in one form, without the padding.
  records::UpdateLists(clock, "JOHN SMITH          ", " 12", 1);
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), "\"JOHN SMITH\",12,0\r\n" + Repeat(kEmptyRow, 9));
}

// A list written before names were bounded and kept in one form: the same
// player padded and unpadded, a name of escape sequences, one far longer
// than the field. Every score stays, each under its player's one form,
// shown safe and no longer than the player file holds it.
TEST_F(ListFiles, EveryNameOfAnOldListComesBackInItsPlayersOneForm) {
  dir.Write("QLEXOR.TOT", "\"Player17            \",100,0\r\n"
                          "\"Player17\",90,0\r\n"
                          "\"Eve\x1b]52;c;aGk=\x07\",80,0\r\n"
                          "\"" + std::string(5000, 'M') + "\",70,0\r\n" +
                          Repeat("\"Player17\",60,0\r\n", 6));
  records::UpdateLists(clock, "Player17            ", " 95", 1);
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), "\"Player17\",100,0\r\n"
                                    "\"Player17\",95,0\r\n"
                                    "\"Player17\",90,0\r\n"
                                    "\"Eve?]52;c;aGk=?\",80,0\r\n"
                                    "\"" + std::string(20, 'M') + "\",70,0\r\n" +
                                        Repeat("\"Player17\",60,0\r\n", 5));
}

// The averages list shows stored names safe, in the player file's form.
TEST_F(ListFiles, AStoredNameWithEscapesIsListedSafe) {
  dir.Write("QLEXOR.USR", Record("Eve\x1b[2J\x1b[H", 3, 30) + Record("Ann", 3, 10));
  records::UpdateLists(clock, "Ann", " 5", 1);
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "\"Eve?[2J?[H          \",10,3\r\n"
                                    "\"Ann                 \",3.33,3\r\n" +
                                        Repeat(kEmptyRow, 8));
}

TEST_F(ListFiles, ANameWithAQuoteStillReadsBack) {
  records::UpdateLists(clock, "Bob \"Ace\"", " 95", 1);
  records::UpdateLists(clock, "Cy", " 5", 1);
  EXPECT_EQ(dir.Read("QLEXOR.TOT").substr(0, 29), "\"A\",100,0\r\n\"Bob 'Ace'\",95,0\r\n");
}

TEST_F(ListFiles, AMissingOrShortBestScoresListIsAnError) {
  struct Case {
    bool present;
    std::string text;
    int code;
  } cases[] = {
      {false, "", 53},
      {true, Repeat(kEmptyRow, 9), 62},
  };
  for (const Case& c : cases) {
    if (c.present) {
      dir.Write("QLEXOR.TOT", c.text);
    } else {
      std::remove(dir.File("QLEXOR.TOT").c_str());
    }
    try {
      records::UpdateLists(clock, "New", " 50", 1);
      ADD_FAILURE() << "no error for code " << c.code;
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
  }
}

TEST_F(ListFiles, ANewListLeftInTheTemporaryFileIsTakenUp) {
  const std::string list = dir.Read("QLEXOR.TOT");
  std::remove(dir.File("QLEXOR.TOT").c_str());
  dir.Write("QLEXOR.TMP", list);
  records::UpdateLists(clock, "New", " 95", 1);
  EXPECT_EQ(dir.Read("QLEXOR.TOT").substr(0, 23), "\"A\",100,0\r\n\"New\",95,0\r\n");
  EXPECT_FALSE(dir.Exists("QLEXOR.TMP"));
}

}  // namespace
