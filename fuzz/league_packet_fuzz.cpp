// League packets from the fuzzer's bytes, as other boards send them: read;
// one that reads is signed again with its board's key (a fuzzer cannot sign),
// taken, and shown in the table and the bulletins. The same bytes are read
// as the league's state file too, whole or damaged.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "league/league_bulletin.h"
#include "league/league_state.h"
#include "league/packet.h"
#include "league/table.h"

namespace {

constexpr league::YearMonth kNow{2026, 3};

// The fuzzer's two boards: their seeds are fixed, so that a crash replays.
struct League {
  league::SecretKey first = *league::SecretKey::FromFileText(std::string(64, '1'));
  league::SecretKey second = *league::SecretKey::FromFileText(std::string(64, '2'));
  league::LeagueSettings settings = league::ParseSettings(
      "League = Test League\nBoard = 1:1/1\nInbound = in\nOutbound = out\nMinimumPlays = 0\n"
      "Member = 1:1/1 " + league::PublicKeyText(first.Public()) + " Lakeside\n"
      "Member = 1:1/2 " + league::PublicKeyText(second.Public()) + " Hillside\n");
};

const League& TheLeague() {
  static const League league;
  return league;
}

// Whatever a packet holds, every line of a bulletin fits the 79 columns of
// a caller's screen (colour codes take none).
void ExpectWithinTheScreen(const std::string& bulletin) {
  std::size_t columns = 0;
  bool inCode = false;
  for (const char c : bulletin) {
    if (c == '\x1b') {
      inCode = true;
    } else if (inCode) {
      inCode = c != 'm';
    } else if (c == '\n') {
      columns = 0;
    } else if (c != '\r' && ++columns > 79) {
      __builtin_trap();
    }
  }
}

// The standing as a member would have sent it: its board one of the two.
void TakeAndShow(league::Standing standing) {
  const League& l = TheLeague();
  const bool first = standing.board.size() % 2 == 0;
  standing.board = first ? "1:1/1" : "1:1/2";
  standing.league = "Test League";
  standing.month = kNow;
  league::PacketRead read = league::ReadPacket(league::WritePacket(standing, first ? l.first : l.second));
  league::LeagueState state;
  state.Take(std::get<league::Packet>(std::move(read)), l.settings, kNow);
  const league::LeagueTable table = league::ComputeTable(state, l.settings, kNow);
  ExpectWithinTheScreen(
      league::LeagueBulletinText(table, l.settings.league, 0, {2026, 3, 14, 12, 0, 0, 0.0}, true));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::Text(data, size);
  league::PacketRead read = league::ReadPacket(bytes);
  if (league::Packet* packet = std::get_if<league::Packet>(&read)) {
    league::LeagueState state;
    state.Take(*packet, TheLeague().settings, kNow);
    TakeAndShow(packet->standing);
  }
  league::ParseState(bytes, TheLeague().settings, kNow);
  league::SalvageState(bytes, TheLeague().settings, kNow);
  return 0;
}
