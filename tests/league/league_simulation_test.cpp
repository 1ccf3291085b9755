// Fifty boards play a league for three months. Their packets travel between
// the boards' directories the way mailers carry them: late, twice, lost and
// sent again, out of order, renamed when a name is taken; forged, tampered,
// garbled and replayed packets travel with them. At the end of every month,
// once everything sent has arrived, every board's table is the same and is
// the table of all the boards' standings taken at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "league/exchange.h"
#include "league/league_bulletin.h"
#include "league/league_state.h"
#include "league/table.h"
#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/league_boards.h"
#include "support/step_wait.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using league::PlayerStanding;
using league::TableRow;
using league::YearMonth;

constexpr int kBoards = 50;
constexpr int kMinimumPlays = 2;
constexpr int kDaysOfPlay[] = {1, 7, 13, 19, 25};
constexpr int kMaxRoundTotal = 180;  // three words of three Zs: 30 x (1 + 2 + 3)

// A file on its way to a board's inbound.
struct Delivery {
  int step = 0;
  int board = 0;
  std::string name;
  std::string bytes;
};

// A directory on a memory file system where there is one, so that the
// boards' thousands of files cost little; removed at the end.
class ScratchRoot {
 public:
  ScratchRoot() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "qlleague-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~ScratchRoot() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class LeagueSimulation : public ::testing::Test {
 protected:
  LeagueSimulation() {
    for (int i = 1; i <= kBoards; ++i) {
      boards.push_back({"1:1/" + std::to_string(i), "Board " + std::to_string(i)});
    }
    for (int i = 0; i < kBoards; ++i) {
      const std::string directory = root.path() + "/board" + std::to_string(i);
      testsupport::PrepareLeagueDirectory(directory, "Sim League", boards[i], boards,
                                          "MinimumPlays = " + std::to_string(kMinimumPlays) + "\n");
      testsupport::WriteDoorMonth(directory, 3, {});
      directories.push_back(directory);
      settings.push_back(league::ParseSettings(platform::ReadWholeFile(directory + "/QLEAGUE.CFG")));
    }
  }

  // ---- play -------------------------------------------------------------

  // A few rounds on a board: a few of its players, each a few rounds. Every
  // board has a "SysOp", so one name is on many boards.
  void Play(int board, YearMonth month) {
    std::map<std::string, PlayerStanding>& players = truth[{board, month.Index()}];
    const int who = 1 + static_cast<int>(random() % 3);
    for (int p = 0; p < who; ++p) {
      const int n = static_cast<int>(random() % 6);
      const std::string name = n == 0 ? "SysOp" : "Player " + std::to_string(board * 10 + n);
      PlayerStanding& player = players[name];
      player.name = name;
      const int rounds = 1 + static_cast<int>(random() % 3);
      for (int r = 0; r < rounds; ++r) {
        const auto total = static_cast<std::uint32_t>(random() % (kMaxRoundTotal + 1));
        ++player.plays;
        player.points += total;
        player.best = std::max(player.best, total);
      }
    }
    std::vector<PlayerStanding> standing;
    for (const auto& [name, player] : players) standing.push_back(player);
    testsupport::WriteDoorMonth(directories[board], month.month, standing);
  }

  // ---- the mail ---------------------------------------------------------

  // A file sent to every other board: late, lost and sent again, twice.
  void Send(int from, const std::string& name, const std::string& bytes) {
    for (int to = 0; to < kBoards; ++to) {
      if (to == from) continue;
      int when = step + static_cast<int>(random() % 3);
      if (random() % 10 == 0) when += 1 + static_cast<int>(random() % 3);  // lost; sent again
      mail.push_back({when, to, name, bytes});
      if (random() % 10 == 0) mail.push_back({step + static_cast<int>(random() % 4), to, name, bytes});
    }
  }

  // Into the board's inbound under the name it was sent with, or the name
  // binkd gives a file whose name is taken there (".1", ".2", ...).
  void Arrive(const Delivery& d) {
    const std::string inbound = directories[d.board] + "/in/";
    std::string name = d.name;
    for (int n = 1; fs::exists(inbound + name); ++n) name = d.name + "." + std::to_string(n);
    std::ofstream(inbound + name, std::ios::binary) << d.bytes;
  }

  // What is due arrives, in a shuffled order.
  void DeliverDue(bool everything) {
    std::shuffle(mail.begin(), mail.end(), random);
    std::vector<Delivery> later;
    for (Delivery& d : mail) {
      if (everything || d.step <= step) {
        Arrive(d);
      } else {
        later.push_back(std::move(d));
      }
    }
    mail = std::move(later);
  }

  // A board's timed event: one exchange; what it wrote goes out.
  void Exchange(int board) {
    testsupport::ChangeDirectory here(directories[board]);
    const league::ExchangeReport report = league::Exchange(clock, wait, settings[board]);
    ASSERT_FALSE(report.written.empty());
    const std::string bytes = platform::ReadWholeFile("out/" + report.written);
    sent[board].push_back(bytes);
    Send(board, report.written, bytes);
  }

  // ---- what must not be taken ------------------------------------------

  // A packet no member wrote, into a board's inbound; its rejection is
  // looked for in that board's log at the end.
  void Inject(YearMonth month) {
    const int to = static_cast<int>(random() % kBoards);
    const int victim = (to + 1 + static_cast<int>(random() % (kBoards - 1))) % kBoards;
    const std::string name = "HOSTILE" + std::to_string(hostile.size()) + ".QLX";
    std::string bytes;
    switch (random() % 4) {
      case 0: {  // forged: a member's id, another key, a fine month
        const std::vector<PlayerStanding> players = {{"SysOp", 999, 179820, 180}};
        bytes = league::WritePacket({"Sim League", boards[victim].id, month, 99999999999999, players},
                                    forger);
        break;
      }
      case 1: {  // tampered: a real packet with its players' bytes changed
        if (sent[victim].empty()) return;
        bytes = sent[victim].back();
        bytes[bytes.size() - 64 - 8] ^= 0x40;
        break;
      }
      case 2:  // garbled
        bytes = "QLXLEAG\x1a" + std::string(static_cast<std::size_t>(random() % 200), '\x07');
        break;
      default:  // another league of the same boards
        bytes = league::WritePacket({"Other League", boards[victim].id, month, 99999999999999,
                                     {{"SysOp", 1, 1, 1}}},
                                    boards[victim].key);
    }
    hostile.push_back({to, name});
    mail.push_back({step + static_cast<int>(random() % 3), to, name, bytes});
  }

  // A packet of this month or the last that the board wrote before a newer
  // one of the same month.
  std::string Superseded(int board, YearMonth now) {
    const auto monthOf = [](const std::string& bytes) {
      return std::get<league::Packet>(league::ReadPacket(bytes)).standing.month;
    };
    const std::vector<std::string>& packets = sent[board];
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) {
      const YearMonth month = monthOf(packets[i]);
      if (month.Index() < now.Index() - 1) continue;
      for (std::size_t j = i + 1; j < packets.size(); ++j) {
        if (monthOf(packets[j]) == month) return packets[i];
      }
    }
    ADD_FAILURE() << "board " << board << " wrote no two packets of one month";
    return "";
  }

  // ---- the tables ---------------------------------------------------------

  // The table of a month from all the boards' standings at once: the
  // players with the minimum plays, by average cut to hundredths, then
  // plays, best round, board id, name; the best round of all.
  league::LeagueTable Expected(YearMonth month) {
    league::LeagueTable table;
    table.month = month;
    for (int board = 0; board < kBoards; ++board) {
      const auto found = truth.find({board, month.Index()});
      if (found == truth.end() || found->second.empty()) continue;
      ++table.boards;
      for (const auto& [name, p] : found->second) {
        ++table.players;
        const TableRow row{boards[board].id, boards[board].name, name, p.plays, p.points, p.best,
                           std::uint64_t{p.points} * 100 / p.plays};
        const auto bestKey = [](const TableRow& r) {
          return std::make_tuple(-static_cast<long>(r.best), r.boardId, r.name);
        };
        if (!table.bestRound || bestKey(row) < bestKey(*table.bestRound)) table.bestRound = row;
        if (p.plays >= kMinimumPlays) table.ranked.push_back(row);
      }
    }
    std::sort(table.ranked.begin(), table.ranked.end(), [](const TableRow& a, const TableRow& b) {
      return std::make_tuple(-static_cast<double>(a.averageHundredths), -double(a.plays), -double(a.best), a.boardId, a.name) <
             std::make_tuple(-static_cast<double>(b.averageHundredths), -double(b.plays), -double(b.best), b.boardId, b.name);
    });
    return table;
  }

  league::LeagueTable TableOf(int board, YearMonth month, YearMonth now) {
    const std::optional<league::LeagueState> state = league::ParseState(
        platform::ReadWholeFile(directories[board] + "/QLEAGUE.DAT"), settings[board], now);
    EXPECT_TRUE(state);
    return state ? league::ComputeTable(*state, settings[board], month) : league::LeagueTable{};
  }

  // Everything sent arrives, every board sends its packets once more, and
  // takes what came.
  void Settle() {
    DeliverDue(true);
    for (int board = 0; board < kBoards; ++board) {
      for (const std::string& name : testsupport::Names(directories[board] + "/out")) {
        Send(board, name, platform::ReadWholeFile(directories[board] + "/out/" + name));
      }
    }
    DeliverDue(true);
    for (int board = 0; board < kBoards; ++board) {
      testsupport::ChangeDirectory here(directories[board]);
      league::Exchange(clock, wait, settings[board]);
    }
  }

  // Every board's tables of this and last month are the same, in their
  // state and in their bulletins, and are the tables of all the standings.
  void ExpectOneTable(YearMonth now) {
    for (const YearMonth month : {YearMonth::FromIndex(now.Index() - 1), now}) {
      SCOPED_TRACE(month.Text());
      const league::LeagueTable expected = Expected(month);
      if (month >= YearMonth{2026, 3}) {
        EXPECT_GT(expected.ranked.size(), 10u) << "a month of play";
      }
      for (int board = 0; board < kBoards; ++board) {
        const league::LeagueTable table = TableOf(board, month, now);
        ASSERT_EQ(table, expected) << "board " << board << " differs";
      }
    }
    for (const char* bulletin : {"QLEAGUE", "QLEAGUEG", "QLEAGUE.Old", "QLEAGUEG.Old"}) {
      const std::string first = platform::ReadWholeFile(directories[0] + "/" + bulletin);
      for (int board = 1; board < kBoards; ++board) {
        ASSERT_EQ(platform::ReadWholeFile(directories[board] + "/" + bulletin), first)
            << bulletin << " of board " << board;
      }
    }
  }

  std::mt19937 random{20260301};
  ScratchRoot root;
  std::vector<testsupport::TestBoard> boards;
  std::vector<std::string> directories;
  std::vector<league::LeagueSettings> settings;  // each board's
  league::SecretKey forger = league::SecretKey::Generate();
  platform::ManualClock clock;
  testsupport::ScriptedKeyboard keys;
  testsupport::StepWait wait{clock, keys};
  int step = 0;
  std::vector<Delivery> mail;
  std::map<std::pair<int, int>, std::map<std::string, PlayerStanding>> truth;  // board, month
  std::map<int, std::vector<std::string>> sent;                              // each board's packets
  std::vector<std::pair<int, std::string>> hostile;                          // board, file name
};

TEST_F(LeagueSimulation, FiftyBoardsThreeMonthsOneTable) {
  for (const YearMonth month : {YearMonth{2026, 3}, YearMonth{2026, 4}, YearMonth{2026, 5}}) {
    for (const int day : kDaysOfPlay) {
      ++step;
      clock.Set({month.year, month.month, day, 12, 0, 0, 0.0});
      DeliverDue(false);
      std::vector<int> order(kBoards);
      for (int i = 0; i < kBoards; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), random);
      for (const int board : order) {
        if (random() % 2 == 0) Play(board, month);
        Exchange(board);
      }
      for (int i = 0; i < 3; ++i) Inject(month);
    }
    clock.Set({month.year, month.month, 28, 23, 0, 0, 0.0});
    Settle();
    ExpectOneTable(month);
  }

  // Old packets of every board sent again after the newer ones were taken.
  const YearMonth may{2026, 5};
  const std::string before = platform::ReadWholeFile(directories[0] + "/QLEAGUE");
  for (int board = 0; board < kBoards; ++board) {
    mail.push_back({step, (board + 1) % kBoards, "REPLAY" + std::to_string(board) + ".QLX",
                    Superseded(board, may)});
  }
  DeliverDue(true);
  for (int board = 0; board < kBoards; ++board) {
    testsupport::ChangeDirectory here(directories[board]);
    league::Exchange(clock, wait, settings[board]);
  }
  ExpectOneTable(may);
  EXPECT_EQ(platform::ReadWholeFile(directories[0] + "/QLEAGUE"), before);

  // Every packet that was no member's, and every replay, is in its board's
  // log as rejected, and no inbound holds anything.
  for (int board = 0; board < kBoards; ++board) {
    hostile.push_back({(board + 1) % kBoards, "REPLAY" + std::to_string(board) + ".QLX"});
  }
  for (const auto& [board, name] : hostile) {
    const std::string log = platform::ReadWholeFile(directories[board] + "/QLEAGUE.LOG");
    EXPECT_NE(log.find("in/" + name + " rejected: "), std::string::npos) << name << " at board " << board;
  }
  for (int board = 0; board < kBoards; ++board) {
    EXPECT_TRUE(testsupport::Names(directories[board] + "/in").empty()) << board;
  }
}

}  // namespace
