// Which packets a board takes: only its league's members', signed, for the
// months it keeps, newer than what it took; and the same state whatever the
// order, however often each packet comes. The state file keeps it.
#include "league/league_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/league_boards.h"

namespace {

using league::Decision;
using league::Packet;
using league::Standing;
using league::Verdict;
using league::YearMonth;
using testsupport::TestBoard;

constexpr YearMonth kMarch{2026, 3};

class LeagueStateTest : public ::testing::Test {
 protected:
  LeagueStateTest() {
    boards.push_back({"1:1/1", "Lakeside"});
    boards.push_back({"1:1/2", "Hillside"});
    settings = league::ParseSettings(testsupport::LeagueSettingsText("Test League", boards[0], boards));
  }

  // A packet of board i, signed with `key` (the board's own by default).
  Packet Make(std::size_t i, YearMonth month, std::uint64_t sequence,
              std::vector<league::PlayerStanding> players = {{"Ada", 2, 40, 30}},
              const league::SecretKey* key = nullptr, std::string league = "Test League") {
    const Standing standing{league, boards[i].id, month, sequence, std::move(players)};
    return Read(league::WritePacket(standing, key ? *key : boards[i].key));
  }
  static Packet Read(const std::string& bytes) {
    league::PacketRead read = league::ReadPacket(bytes);
    EXPECT_TRUE(std::holds_alternative<Packet>(read));
    return std::get<Packet>(std::move(read));
  }
  Decision Take(const Packet& packet, YearMonth now = kMarch) {
    return state.Take(packet, settings, now);
  }

  std::vector<TestBoard> boards;
  league::LeagueSettings settings;
  league::LeagueState state;
};

TEST_F(LeagueStateTest, PacketsNotOfTheLeaguesMembersForAMonthItKeepsAreRejected) {
  const league::SecretKey outsider = league::SecretKey::Generate();
  Packet tampered = Make(1, kMarch, 5);
  // The last player's points (40 becomes 41), just before best and signature.
  tampered.bytes[tampered.bytes.size() - 64 - 8] ^= 1;
  tampered = Read(tampered.bytes);
  TestBoard stranger{"1:1/9", "Stranger"};
  const Standing strangers{"Test League", "1:1/9", kMarch, 5, {{"Eve", 1, 9, 9}}};

  struct Case {
    const char* name;
    Packet packet;
    const char* reason;
  } cases[] = {
      {"another league", Make(1, kMarch, 5, {{"Ada", 2, 40, 30}}, nullptr, "Other League"),
       "for another league"},
      {"a board not among the members", Read(league::WritePacket(strangers, stranger.key)),
       "from 1:1/9, a board not among the members"},
      {"signed with another key", Make(1, kMarch, 5, {{"Ada", 2, 40, 30}}, &outsider),
       "bad signature"},
      {"a byte changed after signing", tampered, "bad signature"},
      {"two months back", Make(1, {2026, 1}, 5), "for 2026-01, too far from 2026-03"},
      {"two months ahead", Make(1, {2026, 5}, 5), "for 2026-05, too far from 2026-03"},
      {"a year back", Make(1, {2025, 3}, 5), "too far"},
  };
  for (const Case& c : cases) {
    const Decision decision = Take(c.packet);
    EXPECT_EQ(decision.verdict, Verdict::kRejected) << c.name;
    EXPECT_NE(decision.reason.find(c.reason), std::string::npos) << c.name << ": " << decision.reason;
  }
  EXPECT_TRUE(state.taken().empty());
}

TEST_F(LeagueStateTest, LastThisAndNextMonthAreTakenAcrossAYearsEnd) {
  const YearMonth january{2027, 1};
  for (const YearMonth month : {YearMonth{2026, 12}, january, YearMonth{2027, 2}}) {
    EXPECT_EQ(Take(Make(1, month, 5), january).verdict, Verdict::kTaken) << month.Text();
  }
  EXPECT_EQ(state.taken().size(), 3u);
}

TEST_F(LeagueStateTest, ANewerPacketReplacesAnOlderOneWhichIsThenRejected) {
  const Packet older = Make(1, kMarch, 5, {{"Ada", 1, 10, 10}});
  const Packet newer = Make(1, kMarch, 6, {{"Ada", 2, 40, 30}});
  EXPECT_EQ(Take(older).verdict, Verdict::kTaken);
  EXPECT_EQ(Take(newer).verdict, Verdict::kTaken);
  EXPECT_EQ(Take(newer).verdict, Verdict::kDuplicate);
  const Decision replay = Take(older);
  EXPECT_EQ(replay.verdict, Verdict::kOlder);
  EXPECT_EQ(replay.reason, "not newer than packet 6 already taken from 1:1/2 for 2026-03");
  ASSERT_EQ(state.StandingsOf(kMarch).size(), 1u);
  EXPECT_EQ(state.StandingsOf(kMarch)[0]->players[0].plays, 2u);
  // Each month of a board stands on its own: an older number for another
  // month is taken.
  EXPECT_EQ(Take(Make(1, {2026, 2}, 4)).verdict, Verdict::kTaken);
}

TEST_F(LeagueStateTest, OfTwoPacketsOfOneNumberEveryOrderKeepsTheSame) {
  const Packet one = Make(1, kMarch, 9, {{"Ada", 1, 10, 10}});
  const Packet other = Make(1, kMarch, 9, {{"Ada", 2, 40, 30}});
  league::LeagueState forward;
  league::LeagueState backward;
  forward.Take(one, settings, kMarch);
  forward.Take(other, settings, kMarch);
  backward.Take(other, settings, kMarch);
  backward.Take(one, settings, kMarch);
  EXPECT_EQ(league::FormatState(forward, settings), league::FormatState(backward, settings));
  // The one whose bytes sort last is kept.
  const std::string& kept = forward.taken().begin()->second.bytes;
  EXPECT_EQ(kept, std::max(one.bytes, other.bytes));
}

TEST_F(LeagueStateTest, AnyOrderAndAnyRepetitionGiveTheSameState) {
  std::vector<Packet> packets;
  for (std::size_t board = 0; board < 2; ++board) {
    for (std::uint64_t sequence = 1; sequence <= 4; ++sequence) {
      for (const YearMonth month : {YearMonth{2026, 2}, kMarch}) {
        packets.push_back(Make(board, month, sequence,
                               {{"P" + std::to_string(sequence), 1, static_cast<std::uint32_t>(sequence),
                                 static_cast<std::uint32_t>(sequence)}}));
      }
    }
  }
  for (const Packet& packet : std::vector<Packet>(packets)) packets.push_back(packet);
  std::string first;
  std::mt19937 random(7);
  for (int order = 0; order < 20; ++order) {
    std::shuffle(packets.begin(), packets.end(), random);
    league::LeagueState s;
    for (const Packet& packet : packets) s.Take(packet, settings, kMarch);
    const std::string bytes = league::FormatState(s, settings);
    if (first.empty()) first = bytes;
    EXPECT_EQ(bytes, first) << "order " << order;
  }
  // Four packets: the fourth of each board and month.
  league::LeagueState s;
  for (const Packet& packet : packets) s.Take(packet, settings, kMarch);
  ASSERT_EQ(s.taken().size(), 4u);
  for (const auto& [key, packet] : s.taken()) EXPECT_EQ(packet.standing.sequence, 4u);
}

TEST_F(LeagueStateTest, TheStateFileGivesBackWhatWasTaken) {
  Take(Make(0, kMarch, 3));
  Take(Make(1, {2026, 2}, 8, {{"Bob", 4, 20, 9}, {"Cy", 1, 0, 0}}));
  state.lastSequence = 20260314120000;
  const std::string bytes = league::FormatState(state, settings);
  const std::optional<league::LeagueState> back = league::ParseState(bytes, settings, kMarch);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lastSequence, 20260314120000u);
  EXPECT_EQ(league::FormatState(*back, settings), bytes);
  // Every shortened file is no state: the exchange keeps it aside.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(league::ParseState(bytes.substr(0, size), settings, kMarch)) << size;
  }
  EXPECT_FALSE(league::ParseState(bytes + "x", settings, kMarch));
}

TEST_F(LeagueStateTest, ReadBackThePacketsOfBoardsThatLeftAndOfMonthsGoneAreDropped) {
  Take(Make(0, kMarch, 3));
  Take(Make(1, {2026, 2}, 8));
  Take(Make(1, kMarch, 9));
  const std::string bytes = league::FormatState(state, settings);

  // A month on, February is gone.
  EXPECT_EQ(league::ParseState(bytes, settings, {2026, 4})->taken().size(), 2u);
  // The coordinator took board 1:1/2 off the list.
  const league::LeagueSettings without =
      league::ParseSettings(testsupport::LeagueSettingsText("Test League", boards[0], {}) +
                            boards[0].MemberLine());
  const auto left = league::ParseState(bytes, without, kMarch);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->taken().size(), 1u);
  EXPECT_EQ(left->taken().begin()->first.first, "1:1/1");
}

TEST_F(LeagueStateTest, AfterAKeyChangesItsBoardsPacketsAreCheckedAgain) {
  Take(Make(1, kMarch, 9));
  const std::string bytes = league::FormatState(state, settings);
  // Board 1:1/2's key was stolen; the coordinator sent a new one.
  std::vector<TestBoard> renewed;
  renewed.push_back({"1:1/1", "Lakeside"});
  renewed.push_back({"1:1/2", "Hillside"});
  std::string text = testsupport::LeagueSettingsText("Test League", boards[0], {});
  text += boards[0].MemberLine() + renewed[1].MemberLine();
  const league::LeagueSettings changed = league::ParseSettings(text);
  const auto back = league::ParseState(bytes, changed, kMarch);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->taken().empty());
}

// One bit of any byte changed, whatever it held (the members' fingerprint,
// the last number, a count, a length, a packet's bytes, the checksum): the
// file is damaged, under the same members list and under another.
TEST_F(LeagueStateTest, AChangeToAnyByteOfTheStateFileIsSeen) {
  Take(Make(0, kMarch, 3));
  Take(Make(1, {2026, 2}, 8, {{"Bob", 4, 20, 9}, {"Cy", 1, 0, 0}}));
  state.lastSequence = 20260314120000;
  const std::string bytes = league::FormatState(state, settings);
  ASSERT_TRUE(league::ParseState(bytes, settings, kMarch));
  std::vector<TestBoard> renewed;
  renewed.push_back({"1:1/2", "Hillside"});
  const league::LeagueSettings changed = league::ParseSettings(
      testsupport::LeagueSettingsText("Test League", boards[0], {}) + boards[0].MemberLine() +
      renewed[0].MemberLine());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (const char bit : {'\x01', '\x80'}) {
      std::string damaged = bytes;
      damaged[i] ^= bit;
      EXPECT_FALSE(league::ParseState(damaged, settings, kMarch)) << "byte " << i;
      EXPECT_FALSE(league::ParseState(damaged, changed, kMarch)) << "byte " << i;
    }
  }
}

// A little-endian number of `width` bytes, as the file holds it.
std::string LittleEndian(std::uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A state file of the first version, which had no checksum, as it lies on a
// board: still read, and since nothing watched its bytes, every packet in it
// is checked against its board's key again.
TEST_F(LeagueStateTest, AStateFileOfTheFirstVersionIsReadWithEverySignatureChecked) {
  const Packet own = Make(0, kMarch, 3);
  Packet tampered = Make(1, kMarch, 8, {{"Bob", 4, 20, 9}});
  tampered.bytes[tampered.bytes.size() - 64 - 8] ^= 1;  // Bob's points, after signing
  std::string file = std::string("QLXSTAT\x1a", 8) + LittleEndian(1, 2) + LittleEndian(4, 1) +
                     "FFFF" + LittleEndian(20260314120000, 8) + LittleEndian(2, 4);
  for (const Packet* packet : {&own, static_cast<const Packet*>(&tampered)}) {
    file += LittleEndian(packet->bytes.size(), 4) + packet->bytes;
  }
  const std::optional<league::LeagueState> back = league::ParseState(file, settings, kMarch);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lastSequence, 20260314120000u);
  ASSERT_EQ(back->taken().size(), 1u);
  EXPECT_EQ(back->taken().begin()->second.bytes, own.bytes);
}

// What a damaged file still holds whole and signed is kept; this board's
// next number comes from its own newest packet there, not from the field.
TEST_F(LeagueStateTest, WhatIsStillSoundInADamagedFileIsSalvaged) {
  const Packet own = Make(0, kMarch, 20260314120000);
  const Packet other = Make(1, kMarch, 8, {{"Bob", 4, 20, 9}});
  Take(own);
  Take(other);
  state.lastSequence = 20260314120000;
  const std::string bytes = league::FormatState(state, settings);
  const std::size_t second = bytes.find(other.bytes);
  const std::size_t bob = bytes.find("Bob");
  ASSERT_NE(second, std::string::npos);
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    std::vector<std::string> kept;  // the boards whose packets are kept
  } cases[] = {
      {"a letter of a name", [&](std::string& b) { b[bob + 1] = 'X'; }, {"1:1/1"}},
      {"a name's length", [&](std::string& b) { b[bob - 1] = 9; }, {"1:1/1"}},
      {"the length before a packet", [&](std::string& b) { b[second - 4] ^= 0x10; }, {"1:1/1", "1:1/2"}},
      {"the count", [&](std::string& b) { b[second - 12 - own.bytes.size()] = 7; }, {"1:1/1", "1:1/2"}},
      {"the last number", [&](std::string& b) { b[second - 13 - own.bytes.size()] = '\x7f'; },
       {"1:1/1", "1:1/2"}},
      {"cut inside a packet", [&](std::string& b) { b.resize(bob); }, {"1:1/1"}},
      {"no file at all", [&](std::string& b) { b = "QLXSTAT\x1a garbage"; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = bytes;
    c.damage(damaged);
    ASSERT_FALSE(league::ParseState(damaged, settings, kMarch));
    const league::LeagueState salvaged = league::SalvageState(damaged, settings, kMarch);
    std::vector<std::string> kept;
    for (const auto& [key, packet] : salvaged.taken()) kept.push_back(key.first);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(salvaged.lastSequence, c.kept.empty() ? 0u : 20260314120000u);
  }
}

TEST(NextSequence, AboveTheLastAndNeverBelowTheTime) {
  const platform::LocalTime now{2026, 3, 14, 12, 5, 9, 0.0};
  EXPECT_EQ(league::NextSequence(0, now), 20260314120509u);
  EXPECT_EQ(league::NextSequence(20260314120508, now), 20260314120509u);
  EXPECT_EQ(league::NextSequence(20260314120509, now), 20260314120510u);
  EXPECT_EQ(league::NextSequence(20270101000000, now), 20270101000001u);
}

}  // namespace
