// The 100-byte player record, finding and creating players, saving, and the
// round start with the daily play limit.
#include "records/player_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"
#include "records/player_file.h"
#include "support/temp_dir.h"

namespace {

using records::PlayerRecord;
using records::RoundStart;

// Fixed-width fields are written in these tests as their text followed by the blanks that fill the
// field, so each layout can be checked by counting.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Turns formatted bytes back into a string so they can be compared byte for byte with expected
// text, the closing CR LF included.
std::string BytesOf(const records::PlayerRecordBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// text.at throws std::out_of_range when the text is shorter than a record, so a short fixture
// fails loudly instead of reading past its end; text beyond the record's length is ignored.
records::PlayerRecordBytes RecordBytes(const std::string& text) {
  records::PlayerRecordBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text.at(i));
  return bytes;
}

// 17 March 1994: the date key is 940317.
platform::ManualClock MarchSeventeenth() {
  return platform::ManualClock(platform::LocalTime{1994, 3, 17, 10, 30, 0, 0.0});
}

// The bytes of a new record for `name` made on 17 March 1994.
std::string NewRecordBytes(const std::string& name20) {
  // Field by field: name in 20, plays today " 0" in 6, the date in 6, best round " 0" in 12, month
  // plays " 0" in 4, month points " 0" in 25, then 25 reserved blanks and CR LF:
  // 20+6+6+12+4+25+25+2 = 100 bytes.
  return name20 + " 0" + Blanks(4) + "940317" + " 0" + Blanks(10) + " 0" + Blanks(2) + " 0" +
         Blanks(23) + Blanks(25) + "\r\n";
}

// ---------------------------------------------------------------------------
// Layout

TEST(PlayerRecordLayout, FormatsEveryFieldAtItsOffset) {
  // The fields hold text as stored, leading blank and all; formatting pads each one to its width
  // with trailing blanks. For example, " 33" becomes " 33" plus nine blanks in bytes 32..43.
  // Reserved is left at its default and comes out as 25 blanks.
  PlayerRecord record;
  record.Name = "John Smith";
  record.PlaysToday = " 2";
  record.LastPlayDate = "940317";
  record.HighPoints = " 33";
  record.TotalPlays = " 3";
  record.TotalPoints = " 1234";
  const std::string expected = "John Smith" + Blanks(10) +  // 0..19
                               " 2" + Blanks(4) +           // 20..25
                               "940317" +                   // 26..31
                               " 33" + Blanks(9) +          // 32..43
                               " 3" + Blanks(2) +           // 44..47
                               " 1234" + Blanks(20) +       // 48..72
                               Blanks(25) +                 // 73..97
                               "\r\n";                      // 98, 99
  EXPECT_EQ(BytesOf(records::FormatPlayerRecord(record)), expected);
}

// The widest number field, checked on its own: five characters plus twenty blanks fill exactly 25
// bytes, and CR LF still lands at bytes 98 and 99.
TEST(PlayerRecordLayout, TotalPointsOf1234FillsBytes48To72) {
  PlayerRecord record;
  record.TotalPoints = " 1234";
  const std::string bytes = BytesOf(records::FormatPlayerRecord(record));
  EXPECT_EQ(bytes.substr(48, 25), " 1234" + Blanks(20));
  EXPECT_EQ(bytes[98], '\r');
  EXPECT_EQ(bytes[99], '\n');
}

// Overlong text is cut, not shifted. The name's last five letters are dropped rather than pushed
// into plays today, which stays blank, and " 1000" loses its last digit.
TEST(PlayerRecordLayout, LongTextsAreCutToTheirFields) {
  PlayerRecord record;
  record.Name = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
  record.TotalPlays = " 1000";                 // five characters in a field of four
  const std::string bytes = BytesOf(records::FormatPlayerRecord(record));
  EXPECT_EQ(bytes.substr(0, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(bytes.substr(20, 6), Blanks(6));
  EXPECT_EQ(bytes.substr(44, 4), " 100");
}

// Parsing keeps every field whole, trailing blanks and the reserved text included. Formatting the
// parsed record therefore gives back the same 100 bytes, which the last check proves.
TEST(PlayerRecordLayout, ParsesWholeFieldsWithTheirPadding) {
  const std::string text = "JOHN SMITH" + Blanks(10) + " 5" + Blanks(4) + "940316" + " 150" +
                           Blanks(8) + " 12 " + " 987" + Blanks(21) + "reserved by someone else " +
                           "\r\n";
  // Guards the fixture itself: if the pieces did not add up to 100, the checks below would be
  // reading the wrong offsets.
  ASSERT_EQ(text.size(), 100u);
  const PlayerRecord record = records::ParsePlayerRecord(RecordBytes(text));
  EXPECT_EQ(record.Name, "JOHN SMITH" + Blanks(10));
  EXPECT_EQ(record.PlaysToday, " 5" + Blanks(4));
  EXPECT_EQ(record.LastPlayDate, "940316");
  EXPECT_EQ(record.HighPoints, " 150" + Blanks(8));
  EXPECT_EQ(record.TotalPlays, " 12 ");
  EXPECT_EQ(record.TotalPoints, " 987" + Blanks(21));
  EXPECT_EQ(record.Reserved, "reserved by someone else ");
  EXPECT_EQ(BytesOf(records::FormatPlayerRecord(record)), text);
}

// Cutting comes before trimming. In the fourth case the first twenty characters end in two blanks;
// those are trimmed, so the key keeps 19 letters and "XYZ" is lost.
TEST(PlayerRecordLayout, KeyIsTheFirstTwentyCharactersTrimmed) {
  struct Case {
    std::string name, key;
  } cases[] = {
      {"John Smith", "John Smith"},
      {" John Smith ", "John Smith"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRS  XYZ", "ABCDEFGHIJKLMNOPQRS"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(records::PlayerKey(c.name), c.key) << c.name;
}

// ---------------------------------------------------------------------------
// LoadPlayer and SavePlayer on a real player file

class PlayerFile : public ::testing::Test {
 protected:
  // Each test runs in its own directory, made the working directory because the player file is
  // opened by its bare name. Members are built in order, so dir exists before cd switches into it.
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd{dir.path()};
  // Fixed at 17 March 1994, so every record created here carries the date 940317.
  platform::ManualClock clock = MarchSeventeenth();
};

// With no file, the caller is created and written as the first record. Numbering starts at 1, not
// 0.
TEST_F(PlayerFile, FirstCallerOfAMissingFileGetsRecordOne) {
  std::string userName = "SysOp";
  const PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(record.RecordNumber, 1);
  EXPECT_EQ(record.PlaysToday, " 0");
  EXPECT_EQ(record.LastPlayDate, "940317");
  EXPECT_EQ(record.HighPoints, " 0");
  EXPECT_EQ(record.TotalPlays, " 0");
  EXPECT_EQ(record.TotalPoints, " 0");
  // A newly created record leaves the name as given; only a found record pads it (see the next
  // tests).
  EXPECT_EQ(userName, "SysOp");
  EXPECT_EQ(dir.Read("QLEXOR.USR"), NewRecordBytes("SysOp" + Blanks(15)));
}

// A zero-length file holds no whole record, so it behaves like a missing one: the caller becomes
// record one and the file grows to exactly 100 bytes.
TEST_F(PlayerFile, AnEmptyFileIsLikeAMissingOne) {
  dir.Write("QLEXOR.USR", "");
  std::string userName = "Ann";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 1);
  EXPECT_EQ(dir.Read("QLEXOR.USR").size(), 100u);
}

// Matching is case-sensitive after outer blanks are trimmed. When a stored player is found,
// userName is set to the stored 20-character padded form. The file ends with two records, so none
// of the repeated lookups appended a duplicate.
TEST_F(PlayerFile, CaseMattersAndOuterBlanksDoNot) {
  std::string userName;
  EXPECT_EQ(records::LoadPlayer(clock, "John Smith", userName).RecordNumber, 1);
  EXPECT_EQ(records::LoadPlayer(clock, "JOHN SMITH", userName).RecordNumber, 2);
  userName = " John Smith ";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 1);
  EXPECT_EQ(userName, "John Smith" + Blanks(10));
  userName = "JOHN SMITH";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 2);
  EXPECT_EQ(userName, "JOHN SMITH" + Blanks(10));
  EXPECT_EQ(dir.Read("QLEXOR.USR").size(), 200u);
}

// Only twenty characters are stored, but the returned record keeps all 25. A later lookup with a
// different tail matches on the first twenty, so "zzzzz" still finds record one and userName
// becomes the stored twenty.
TEST_F(PlayerFile, ALongNameIsStoredAsItsFirstTwentyCharacters) {
  std::string userName = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const PlayerRecord created = records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(created.Name, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(userName, "ABCDEFGHIJKLMNOPQRSTUVWXY");  // a new record leaves the name alone
  EXPECT_EQ(dir.Read("QLEXOR.USR"), NewRecordBytes("ABCDEFGHIJKLMNOPQRST"));

  userName = "ABCDEFGHIJKLMNOPQRSTzzzzz";
  const PlayerRecord found = records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(found.RecordNumber, 1);
  EXPECT_EQ(userName, "ABCDEFGHIJKLMNOPQRST");
}

// A player stored with escape sequences in the name (before names were made
// safe) is the same player as the safe name the door now takes from the
// drop file; the name the session carries on is the safe one, and the
// stored bytes are left as they are.
TEST_F(PlayerFile, AStoredNameWithEscapesIsFoundAndShownSafe) {
  // Bytes 44..47 are patched to three month plays so that the loaded record visibly comes from
  // this stored entry. The stored name holds raw control bytes, while the lookup has '?' in their
  // place.
  std::string stored = NewRecordBytes("Eve\x1b]0;pwn\x07" + Blanks(9));
  stored.replace(44, 4, " 3  ");  // three rounds this month
  dir.Write("QLEXOR.USR", stored);
  std::string userName = "Eve?]0;pwn?";  // as start-up makes the board's name
  const PlayerRecord found = records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(found.RecordNumber, 1);
  EXPECT_EQ(found.TotalPlays, " 3  ");
  EXPECT_EQ(userName, "Eve?]0;pwn?" + Blanks(9));
  EXPECT_EQ(dir.Read("QLEXOR.USR"), stored);
}

// With duplicate names the lookup stops at the first match in file order. The second Ann, with 999
// points, is never read; the match is record 2 because Bob comes first.
TEST_F(PlayerFile, TheFirstMatchWins) {
  std::string first = NewRecordBytes("Ann" + Blanks(17));
  std::string second = first;
  second.replace(48, 5, " 999 ");
  dir.Write("QLEXOR.USR", NewRecordBytes("Bob" + Blanks(17)) + first + second);
  std::string userName = "Ann";
  const PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  EXPECT_EQ(record.RecordNumber, 2);
  EXPECT_EQ(record.TotalPoints, " 0" + Blanks(23));
}

// A trailing fragment shorter than 100 bytes is no record. The new player takes number 2 and
// overwrites the fragment, leaving exactly two whole records.
TEST_F(PlayerFile, ANewPlayerIsWrittenOverAPartialLastRecord) {
  dir.Write("QLEXOR.USR", NewRecordBytes("Ann" + Blanks(17)) + "Bob" + Blanks(30));
  std::string userName = "Cy";
  EXPECT_EQ(records::LoadPlayer(clock, userName, userName).RecordNumber, 2);
  EXPECT_EQ(dir.Read("QLEXOR.USR"),
            NewRecordBytes("Ann" + Blanks(17)) + NewRecordBytes("Cy" + Blanks(18)));
}

// The reserved bytes 73..97 read at load are written back unchanged. Only the edited fields
// differ, and record 1 is left alone.
TEST_F(PlayerFile, SaveWritesTheRecordInPlaceAndKeepsReservedBytes) {
  std::string stored = NewRecordBytes("Bob" + Blanks(17));
  stored.replace(73, 25, "kept by another program  ");
  dir.Write("QLEXOR.USR", NewRecordBytes("Ann" + Blanks(17)) + stored);
  std::string userName = "Bob";
  PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  record.TotalPoints = " 1234";
  record.TotalPlays = " 1";
  records::SavePlayer(record);
  EXPECT_EQ(record.RecordNumber, 2);
  const std::string expected = "Bob" + Blanks(17) + " 0" + Blanks(4) + "940317" + " 0" +
                               Blanks(10) + " 1" + Blanks(2) + " 1234" + Blanks(20) +
                               "kept by another program  " + "\r\n";
  EXPECT_EQ(dir.Read("QLEXOR.USR"), NewRecordBytes("Ann" + Blanks(17)) + expected);
}

// The file shrank to one record between load and save. Writing at the old third slot would leave a
// gap, so the record is appended straight after the last whole record and its RecordNumber becomes
// 2.
TEST_F(PlayerFile, ASaveAfterTheFileWasStartedAfreshAppendsWithoutAGap) {
  dir.Write("QLEXOR.USR", NewRecordBytes("Ann" + Blanks(17)) +
                              NewRecordBytes("Bob" + Blanks(17)) +
                              NewRecordBytes("Cy" + Blanks(18)));
  std::string userName = "Cy";
  PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  ASSERT_EQ(record.RecordNumber, 3);
  dir.Write("QLEXOR.USR", NewRecordBytes("Dee" + Blanks(17)));  // another node's new month
  records::SavePlayer(record);
  EXPECT_EQ(record.RecordNumber, 2);
  EXPECT_EQ(dir.Read("QLEXOR.USR"),
            NewRecordBytes("Dee" + Blanks(17)) + NewRecordBytes("Cy" + Blanks(18)));
}

// Player n's name in its 20 characters ("P7" and blanks).
std::string PlayerName(int n) {
  // Padded to twenty so it equals the name field exactly as FieldText reads it, untrimmed.
  const std::string name = "P" + std::to_string(n);
  return name + Blanks(20 - name.size());
}

// A player file of `count` new records, players 1 to count.
std::string Players(int count) {
  std::string file;
  for (int n = 1; n <= count; ++n) file += NewRecordBytes(PlayerName(n));
  return file;
}

// The records are read a block of 1,024 at a time: each record is visited
// once, in file order with its number, whatever the file's length around a
// block's end, and a part of a record at the end is no record.
TEST_F(PlayerFile, EveryWholeRecordIsVisitedOnceInFileOrder) {
  // The counts sit around the 1,024-record block: none, one, one short of a block, exactly a
  // block, one past it, and two blocks plus one. A fragment is appended each time, and the
  // returned count of whole records never includes it.
  for (const int count : {0, 1, 1023, 1024, 1025, 2049}) {
    SCOPED_TRACE(count);
    dir.Write("QLEXOR.USR", Players(count) + "P0 partial");
    std::vector<std::string> names;
    std::int64_t expected = 1;
    // Numbers start at 1 and rise by one per record, the same numbering LoadPlayer gives.
    const auto visit = [&](std::int64_t number, records::RecordView record) {
      EXPECT_EQ(number, expected++);
      names.emplace_back(records::FieldText(record, records::kNameField));
      return true;
    };
    EXPECT_EQ(records::ForEachPlayerRecord(visit), count);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) EXPECT_EQ(names[n - 1], PlayerName(n));
  }
}

// Returning false stops the walk after that record. The call still returns 1500, the number of
// whole records in the file, not the number visited. Stopping at 1024 and at 1025 ends on a
// block's last record and on the next block's first.
TEST_F(PlayerFile, TheVisitEndsWhereItIsToldTo) {
  dir.Write("QLEXOR.USR", Players(1500));
  for (const std::int64_t last : {1, 1024, 1025, 1500}) {
    std::int64_t visited = 0;
    EXPECT_EQ(records::ForEachPlayerRecord([&](std::int64_t number, records::RecordView) {
                ++visited;
                return number < last;
              }),
              1500);
    EXPECT_EQ(visited, last);
  }
}

// A record that was never loaded carries no record number to write at, and saving it throws
// RuntimeError.
TEST_F(PlayerFile, ASaveWithoutARecordNumberIsAnError) {
  PlayerRecord record;
  record.Name = "Ann";
  EXPECT_THROW(records::SavePlayer(record), platform::RuntimeError);
}

// ---------------------------------------------------------------------------
// Round start and the daily play limit (today is 940317)

TEST(RoundStartRule, CountsThePlayAndAppliesTheDailyLimit) {
  // Each case gives the limit text, the stored fields before the call, the result, and the fields
  // after it. The play is counted even when refused: "limit reached today" goes from 3 to 4 plays
  // and from 5 to 6 month plays.
  struct Case {
    const char* what;
    std::string limit, playsToday, lastDate, totalPlays;
    RoundStart result;
    std::string newPlaysToday, newDate, newTotalPlays;
  } cases[] = {
      {"limit reached today", "3", " 3    ", "940317", " 5  ", RoundStart::kNoPlaysLeft, " 4",
       "940317", " 6"},
      {"same player, last played yesterday", "3", " 3    ", "940316", " 5  ",
       RoundStart::kAllowed, " 1", "940317", " 6"},
      {"last allowed round of the day", "3", " 2    ", "940317", " 2  ", RoundStart::kAllowed,
       " 3", "940317", " 3"},
      {"new player, limit 0", "0", " 0", "940317", " 0", RoundStart::kNoPlaysLeft, " 1",
       "940317", " 1"},
      {"earlier day, limit 0", "0", " 0    ", "940301", " 7  ", RoundStart::kAllowed, " 1",
       "940317", " 8"},
      {"limit that is not a number", "five", " 0", "940317", " 0", RoundStart::kNoPlaysLeft,
       " 1", "940317", " 1"},
      {"limit with a leading zero", "05", " 4    ", "940317", " 4  ", RoundStart::kAllowed, " 5",
       "940317", " 5"},
      {"limit with a leading blank", " 5 ", " 5    ", "940317", " 5  ",
       RoundStart::kNoPlaysLeft, " 6", "940317", " 6"},
      {"month count stays at 999", "9", " 1    ", "940317", " 999", RoundStart::kAllowed, " 2",
       "940317", " 999"},
      {"month count reaches 999", "9", " 1    ", "940317", " 998", RoundStart::kAllowed, " 2",
       "940317", " 999"},
      {"day count stays at 99999", "100000", " 99999", "940317", " 1  ", RoundStart::kAllowed,
       " 99999", "940317", " 2"},
      {"date with blanks around it", "3", " 1    ", " 940317", " 1  ", RoundStart::kAllowed,
       " 2", "940317", " 2"},
  };
  // One clock serves every case; only "earlier day" and "yesterday" differ from its date, and in
  // those the day count restarts at 1.
  const platform::ManualClock clock = MarchSeventeenth();
  for (const Case& c : cases) {
    PlayerRecord record;
    record.PlaysToday = c.playsToday;
    record.LastPlayDate = c.lastDate;
    record.TotalPlays = c.totalPlays;
    EXPECT_EQ(records::StartPlayerRound(record, c.limit, clock), c.result) << c.what;
    EXPECT_EQ(record.PlaysToday, c.newPlaysToday) << c.what;
    EXPECT_EQ(record.LastPlayDate, c.newDate) << c.what;
    EXPECT_EQ(record.TotalPlays, c.newTotalPlays) << c.what;
  }
}

// Starting from yesterday, the first call resets the count to 1 and the second makes 2, both
// allowed under a limit of 2; the third makes 3 and is refused. Advancing 24 hours changes the
// date key to 940318, so the count restarts at 1 and the round is allowed.
TEST(RoundStartRule, ALimitOfNGivesNRoundsADay) {
  platform::ManualClock clock = MarchSeventeenth();
  PlayerRecord record;
  record.PlaysToday = " 0";
  record.LastPlayDate = "940316";
  record.TotalPlays = " 0";
  EXPECT_EQ(records::StartPlayerRound(record, "2", clock), RoundStart::kAllowed);
  EXPECT_EQ(records::StartPlayerRound(record, "2", clock), RoundStart::kAllowed);
  EXPECT_EQ(records::StartPlayerRound(record, "2", clock), RoundStart::kNoPlaysLeft);
  clock.AdvanceSeconds(24 * 3600);
  EXPECT_EQ(records::StartPlayerRound(record, "2", clock), RoundStart::kAllowed);
  EXPECT_EQ(record.PlaysToday, " 1");
  EXPECT_EQ(record.LastPlayDate, "940318");
}

// The best round is raised only by a strictly higher total: 150 leaves the padded field as stored,
// while 151 rewrites it unpadded. Points are always added, and 2147483600 + 100 is held at
// 2147483647, the largest 32-bit signed value.
TEST(RoundResult, RaisesTheBestRoundAndAddsThePoints) {
  struct Case {
    std::string highPoints, totalPoints;
    std::int64_t roundTotal;
    std::string newHighPoints, newTotalPoints;
  } cases[] = {
      {" 150" + Blanks(8), " 1234" + Blanks(20), 150, " 150" + Blanks(8), " 1384"},
      {" 150" + Blanks(8), " 1234" + Blanks(20), 151, " 151", " 1385"},
      {" 0", " 0", 0, " 0", " 0"},
      {" 0", " 2147483600", 100, " 100", " 2147483647"},
  };
  for (const Case& c : cases) {
    PlayerRecord record;
    record.HighPoints = c.highPoints;
    record.TotalPoints = c.totalPoints;
    records::AddRoundTotal(record, c.roundTotal);
    EXPECT_EQ(record.HighPoints, c.newHighPoints) << c.roundTotal;
    EXPECT_EQ(record.TotalPoints, c.newTotalPoints) << c.roundTotal;
  }
}

}  // namespace
