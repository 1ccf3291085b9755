// Time of a league exchange at a board of a league of 500 boards of 200
// players each: the first, which takes 499 packets into an empty state; a
// later one, which takes 499 newer packets into a state that holds 500; and
// one with nothing arrived (the exchange after a round at a quiet time).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "league/exchange.h"
#include "platform/event_wait.h"
#include "support/league_boards.h"
#include "support/temp_dir.h"

namespace {

constexpr int kBoards = 500;
constexpr int kPlayers = 200;

// Each player's plays fall in 1..40 and its best in 0..179, both varied by board and player index,
// with plays also varied by round; for board 1, player 0, round 1: plays = 1 + 8 % 40 = 9, best =
// 31, third field = 31 + 8 * 31 / 2 = 155.
std::vector<league::PlayerStanding> Players(int board, int round) {
  std::vector<league::PlayerStanding> players;
  for (int p = 0; p < kPlayers; ++p) {
    const auto plays = static_cast<std::uint32_t>(1 + (board * 7 + p * 13 + round) % 40);
    const auto best = static_cast<std::uint32_t>((board * 31 + p * 17) % 180);
    players.push_back({"Player " + std::to_string(board) + "." + std::to_string(p), plays,
                       best + (plays - 1) * best / 2, best});
  }
  return players;
}

// Every other board's packet of the month in the inbound.
void PacketsArrive(const std::vector<testsupport::TestBoard>& boards, const std::string& inbound,
                   std::uint64_t sequence) {
  // Board 0 is the board doing the exchange, so it sends nothing: 499 packets, their players
  // varied by `sequence`.
  for (int b = 1; b < kBoards; ++b) {
    const std::string bytes = league::WritePacket(
        {"Bench League", boards[b].id, {2026, 3}, sequence, Players(b, static_cast<int>(sequence))},
        boards[b].key);
    // The file name depends only on board id and month, so a later call writes to the same names
    // as an earlier one.
    std::ofstream(inbound + "/" + league::PacketFileName(boards[b].id, {2026, 3}),
                  std::ios::binary)
        << bytes;
  }
}

// Only the Exchange call is timed, in milliseconds; `taken` receives its count of packets taken.
double TimedExchange(const platform::Clock& clock, const league::LeagueSettings& settings,
                     int& taken) {
  platform::PollWait wait;
  const auto start = std::chrono::steady_clock::now();
  taken = league::Exchange(clock, wait, settings).taken;
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

}  // namespace

int main() {
  std::vector<testsupport::TestBoard> boards;
  for (int b = 0; b < kBoards; ++b) {
    // The ids differ by board index: board 0 gets "1:0/1" and board 250 gets "3:250/1".
    boards.push_back({std::to_string(b / 100 + 1) + ":" + std::to_string(b) + "/1",
                      "Board " + std::to_string(b)});
  }
  testsupport::TempDir dir;
  // Every call below that is given no directory, such as LoadSettings, runs inside the temporary
  // directory.
  testsupport::ChangeDirectory here(dir.path());
  testsupport::PrepareLeagueDirectory(dir.path(), "Bench League", boards[0], boards);
  testsupport::WriteDoorMonth(dir.path(), 3, Players(0, 0));
  const league::LeagueSettings settings = league::LoadSettings();
  // The clock sits in the same month as the packets, {2026, 3}, and moves on 60 s before each
  // later exchange.
  platform::ManualClock clock(platform::LocalTime{2026, 3, 14, 12, 0, 0, 0.0});

  std::printf("League exchange, %d boards x %d players (goal: under 1000 ms)\n", kBoards, kPlayers);
  int taken = 0;
  PacketsArrive(boards, dir.File("in"), 1);
  const double first = TimedExchange(clock, settings, taken);
  std::printf("  first exchange, %3d packets taken:      %8.1f ms\n", taken, first);
  clock.AdvanceSeconds(60);
  PacketsArrive(boards, dir.File("in"), 2);
  const double later = TimedExchange(clock, settings, taken);
  std::printf("  later exchange, %3d newer packets taken: %7.1f ms\n", taken, later);
  clock.AdvanceSeconds(60);
  // No packets are written before this exchange, so it measures a pass with nothing new in the
  // inbound.
  const double quiet = TimedExchange(clock, settings, taken);
  std::printf("  exchange with nothing arrived:           %7.1f ms\n", quiet);
  std::printf("  state file: %ju bytes\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(dir.File("QLEAGUE.DAT"))));
  return 0;
}
