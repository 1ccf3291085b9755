// The league packet: the bytes its format describes, read back as they were
// written, and every way bytes can fail to be a packet.
#include "league/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using league::PacketFault;
using league::PacketProblem;
using league::PlayerStanding;

// A number as the format stores it: `width` bytes, least significant first.
std::string LittleEndian(std::uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Counted(const std::string& text) { return LittleEndian(text.size(), 1) + text; }

// A packet built field by field from the format's description, so that a
// test can set any field to anything.
struct RawPacket {
  std::string magic{"QLXLEAG\x1a", 8};
  std::uint64_t version = 1;
  std::string league = "Test League";
  std::string board = "1:1/1";
  std::uint64_t year = 2026;
  std::uint64_t month = 3;
  std::uint64_t sequence = 7;
  std::vector<PlayerStanding> players = {{"Ada", 3, 60, 30}, {"Bob", 1, 12, 12}};
  std::optional<std::uint64_t> count;   // the player count, when not the players'
  std::optional<std::uint64_t> length;  // the body length, when not the body's
  std::string extraBody;                // bytes after the last player
  std::string afterSignature;

  std::string Body() const {
    std::string body = Counted(league) + Counted(board) + LittleEndian(year, 2) +
                       LittleEndian(month, 1) + LittleEndian(sequence, 8) +
                       LittleEndian(count.value_or(players.size()), 4);
    for (const PlayerStanding& p : players) {
      body += Counted(p.name) + LittleEndian(p.plays, 4) + LittleEndian(p.points, 4) +
              LittleEndian(p.best, 4);
    }
    return body + extraBody;
  }

  std::string Bytes(const league::SecretKey& key) const {
    const std::string body = Body();
    std::string bytes = magic + LittleEndian(version, 2) +
                        LittleEndian(length.value_or(body.size()), 4) + body;
    const league::Signature signature =
        key.Sign({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    bytes.append(reinterpret_cast<const char*>(signature.data()), signature.size());
    return bytes + afterSignature;
  }
};

class PacketTest : public ::testing::Test {
 protected:
  league::SecretKey key = league::SecretKey::Generate();
};

TEST_F(PacketTest, AStandingIsWrittenAsTheFormatSaysAndReadBack) {
  // Players come in any order; the packet holds them by name.
  const league::Standing standing{"Test League", "1:1/1", {2026, 3}, 7,
                                  {{"Bob", 1, 12, 12}, {"Ada", 3, 60, 30}}};
  const std::string bytes = league::WritePacket(standing, key);
  EXPECT_EQ(bytes, RawPacket{}.Bytes(key));
  // 14 header bytes, the body, 64 signature bytes.
  EXPECT_EQ(bytes.size(), 14 + RawPacket{}.Body().size() + 64);

  const league::PacketRead read = league::ReadPacket(bytes);
  ASSERT_TRUE(std::holds_alternative<league::Packet>(read))
      << std::get<PacketProblem>(read).detail;
  const league::Packet& packet = std::get<league::Packet>(read);
  EXPECT_EQ(packet.standing.league, "Test League");
  EXPECT_EQ(packet.standing.board, "1:1/1");
  EXPECT_EQ(packet.standing.month, (league::YearMonth{2026, 3}));
  EXPECT_EQ(packet.standing.sequence, 7u);
  EXPECT_EQ(packet.standing.players, (std::vector<PlayerStanding>{{"Ada", 3, 60, 30},
                                                                  {"Bob", 1, 12, 12}}));
  EXPECT_EQ(packet.bytes, bytes);
  EXPECT_TRUE(league::Verify(packet.Signed(), packet.SignatureOf(), key.Public()));
}

TEST_F(PacketTest, NamesOfPlayersAreBytesAsTheBoardHasThem) {
  // A CP437 name, and a hostile one: the packet carries them; showing them
  // safely is for the bulletin.
  RawPacket raw;
  raw.players = {{"Esc\x1b[2J", 1, 5, 5}, {"M\x81ller", 2, 9, 6}};
  const league::PacketRead read = league::ReadPacket(raw.Bytes(key));
  ASSERT_TRUE(std::holds_alternative<league::Packet>(read));
  EXPECT_EQ(std::get<league::Packet>(read).standing.players, raw.players);
}

struct BadCase {
  const char* name;
  std::function<void(RawPacket&)> change;
  const char* detail;  // part of the reader's words
};

class MalformedPacket : public PacketTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MalformedPacket, IsNoPacket) {
  RawPacket raw;
  GetParam().change(raw);
  const league::PacketRead read = league::ReadPacket(raw.Bytes(key));
  ASSERT_TRUE(std::holds_alternative<PacketProblem>(read));
  const PacketProblem& problem = std::get<PacketProblem>(read);
  EXPECT_EQ(problem.fault, PacketFault::kMalformed);
  EXPECT_NE(problem.detail.find(GetParam().detail), std::string::npos) << problem.detail;
}

const BadCase kBadCases[] = {
    {"OtherMagic", [](RawPacket& p) { p.magic = "QLXLEAG2"; }, "not a league packet"},
    {"LaterVersion", [](RawPacket& p) { p.version = 2; }, "format version 2"},
    {"LengthTooLong", [](RawPacket& p) { p.length = p.Body().size() + 1; }, "wrong length"},
    {"LengthTooShort", [](RawPacket& p) { p.length = p.Body().size() - 1; }, "wrong length"},
    {"BytesAfterTheSignature", [](RawPacket& p) { p.afterSignature = "x"; }, "wrong length"},
    {"BytesAfterTheLastPlayer", [](RawPacket& p) { p.extraBody = "x"; }, "after the last player"},
    {"EmptyLeagueName", [](RawPacket& p) { p.league = ""; }, "league name"},
    {"LeagueNameOf41", [](RawPacket& p) { p.league = std::string(41, 'L'); }, "league name"},
    {"LeagueNameWithEscape", [](RawPacket& p) { p.league = "Evil\x1b[2J"; }, "league name"},
    {"EmptyBoardId", [](RawPacket& p) { p.board = ""; }, "board id"},
    {"BoardIdOf25", [](RawPacket& p) { p.board = std::string(25, '1'); }, "board id"},
    {"BoardIdWithABlank", [](RawPacket& p) { p.board = "1:1/1 x"; }, "board id"},
    {"Month0", [](RawPacket& p) { p.month = 0; }, "bad month"},
    {"Month13", [](RawPacket& p) { p.month = 13; }, "bad month"},
    {"Year1999", [](RawPacket& p) { p.year = 1999; }, "bad month"},
    {"Year3000", [](RawPacket& p) { p.year = 3000; }, "bad month"},
    {"Sequence0", [](RawPacket& p) { p.sequence = 0; }, "sequence"},
    {"MorePlayersCountedThanThere", [](RawPacket& p) { p.count = 3; }, "player 3"},
    {"FewerPlayersCountedThanThere", [](RawPacket& p) { p.count = 1; }, "after the last player"},
    {"A4001stPlayer", [](RawPacket& p) { p.count = 4001; }, "more than 4000 players"},
    {"EmptyName", [](RawPacket& p) { p.players[0].name = ""; }, "player 1"},
    {"NameOf21", [](RawPacket& p) { p.players[1].name = "B" + std::string(20, 'x'); }, "player 2"},
    {"NamesOutOfOrder", [](RawPacket& p) { std::swap(p.players[0], p.players[1]); }, "player 2: names out of order"},
    {"ANameTwice", [](RawPacket& p) { p.players[1].name = "Ada"; }, "player 2: names out of order or twice"},
    {"NoPlays", [](RawPacket& p) { p.players[0].plays = 0; }, "player 1: no plays"},
    {"BestAboveTheTotal", [](RawPacket& p) { p.players[0].best = 61; }, "player 1: best round above the total"},
    {"BestAbove32767", [](RawPacket& p) { p.players[0] = {"Ada", 9, 40000, 32768}; }, "best round above 32767"},
    // Figures no door writes: a record counts 999 plays at most, and no
    // round scores above the player's best.
    {"PlaysBeyondARecord", [](RawPacket& p) { p.players[0] = {"Ada", 1000, 1000, 1}; },
     "player 1: 1000 plays, more than a player's record holds (999)"},
    {"TheMostOfEverything", [](RawPacket& p) { p.players[0] = {"Ada", 4294967295u, 4294967295u, 30}; },
     "player 1: 4294967295 plays"},
    {"PointsAbovePlaysTimesBest", [](RawPacket& p) { p.players[0] = {"Ada", 3, 91, 30}; },
     "player 1: more points than its plays times its best round"},
    {"PointsOfAFourByteNumber", [](RawPacket& p) { p.players[1] = {"Bob", 999, 4294967295u, 32767}; },
     "player 2: more points than its plays times its best round"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedPacket, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges a door's figures reach are taken: every round at the best, and
// a record's most plays.
TEST_F(PacketTest, TheLargestFiguresADoorWritesAreTaken) {
  RawPacket raw;
  raw.players = {{"Ada", 3, 90, 30}, {"Bob", 999, 999u * 32767u, 32767}};
  const league::PacketRead read = league::ReadPacket(raw.Bytes(key));
  ASSERT_TRUE(std::holds_alternative<league::Packet>(read));
  EXPECT_EQ(std::get<league::Packet>(read).standing.players, raw.players);
}

// In the bytes of a damaged file, every packet that is still whole is
// found, wherever it lies; a header alone or a packet cut short is not.
TEST_F(PacketTest, PacketsStillWholeAreFoundAnywhereInDamagedBytes) {
  RawPacket second;
  second.sequence = 8;
  const std::string one = RawPacket{}.Bytes(key);
  const std::string two = second.Bytes(key);
  const std::string bytes = "junk" + one + std::string("QLXLEAG\x1a", 8) + "\x01" + two +
                            one.substr(0, one.size() / 2);
  const std::vector<league::Packet> found = league::PacketsFoundIn(bytes);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].bytes, one);
  EXPECT_EQ(found[1].bytes, two);
  EXPECT_TRUE(league::PacketsFoundIn(one.substr(0, one.size() - 1)).empty());
  EXPECT_TRUE(league::PacketsFoundIn("").empty());
}

TEST_F(PacketTest, EveryShortenedPacketIsNoPacket) {
  const std::string bytes = RawPacket{}.Bytes(key);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const league::PacketRead read = league::ReadPacket(bytes.substr(0, size));
    ASSERT_TRUE(std::holds_alternative<PacketProblem>(read)) << "size " << size;
    EXPECT_EQ(std::get<PacketProblem>(read).fault, PacketFault::kMalformed);
  }
}

TEST_F(PacketTest, TheLargestPacketFitsTheLimitAndOneByteMoreIsOversized) {
  // 4000 players with names of 20 bytes and the longest league name and id.
  RawPacket raw;
  raw.league = std::string(40, 'L');
  raw.board = std::string(24, '9');
  raw.players.clear();
  for (int i = 0; i < 4000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Player %013d", i);
    raw.players.push_back({name, 999, 179820, 180});
  }
  const std::string largest = raw.Bytes(key);
  ASSERT_LE(largest.size(), league::kMaxPacketBytes);
  EXPECT_TRUE(std::holds_alternative<league::Packet>(league::ReadPacket(largest)));

  const league::PacketRead read =
      league::ReadPacket(std::string(league::kMaxPacketBytes + 1, 'Q'));
  ASSERT_TRUE(std::holds_alternative<PacketProblem>(read));
  EXPECT_EQ(std::get<PacketProblem>(read).fault, PacketFault::kOversized);
}

}  // namespace
