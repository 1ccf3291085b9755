// Two nodes of a multi-node board playing in one door directory at once:
// separate processes, the month changing under both.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "records/high_score.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRounds = 12;

// The round total of a node's round i: node 0 plays 0..11, node 1 50..61.
int RoundTotal(int node, int round) { return node * 50 + round; }

std::string PlayerName(int node, int round) {
  return "Node" + std::to_string(node) + "-" + std::to_string(round);
}

// One node's rounds, each by a new player: month check, load, round start,
// save, champion, lists. Exit code 1 when this node rolled the month over.
int PlayRounds(int node) {
  const platform::ManualClock clock(platform::LocalTime{1994, 3, 1, 0, 0, 1, 0.0});
  bool rolled = false;
  for (int round = 0; round < kRounds; ++round) {
    rolled = records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", 1) || rolled;
    std::string userName = PlayerName(node, round);
    records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
    if (records::StartPlayerRound(record, "99", clock) != records::RoundStart::kAllowed) return 3;
    records::SaveRound(record, RoundTotal(node, round));
    records::UpdateChampion(userName, record.HighPoints);
    records::UpdateLists(clock, userName, platform::NumberText(RoundTotal(node, round)), 1);
  }
  return rolled ? 1 : 0;
}

// Runs `node(0)` to `node(count - 1)` in processes that start together;
// returns their exit codes (-1 for a process that did not exit).
template <typename Node>
std::vector<int> RunNodes(int count, Node node) {
  int start[2];
  if (pipe(start) != 0) return std::vector<int>(static_cast<std::size_t>(count), -1);
  std::vector<pid_t> nodes(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    nodes[n] = fork();
    if (nodes[n] == 0) {
      close(start[1]);
      char byte;
      (void)!read(start[0], &byte, 1);  // both begin when the pipe closes
      int code = 2;
      try {
        code = node(n);
      } catch (...) {
      }
      _exit(code);
    }
  }
  close(start[0]);
  close(start[1]);
  std::vector<int> codes;
  for (pid_t pid : nodes) {
    int status = 0;
    const bool exited = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    codes.push_back(exited ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

template <typename Node>
std::vector<int> RunTwoNodes(Node node) {
  return RunNodes(2, node);
}

// Many new players at once on both nodes: each gets a record of its own.
TEST(SharedFiles, NewPlayersOnTwoNodesEachGetARecord) {
  constexpr int kPlayers = 300;
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd(dir.path());
  const auto codes = RunTwoNodes([](int node) {
    const platform::ManualClock clock(platform::LocalTime{1994, 3, 1, 0, 0, 1, 0.0});
    for (int i = 0; i < kPlayers; ++i) {
      std::string userName = PlayerName(node, i);
      if (records::LoadPlayer(clock, userName, userName).RecordNumber < 1) return 3;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  const std::string players = dir.Read("QLEXOR.USR");
  ASSERT_EQ(players.size(), 2u * kPlayers * 100);
  std::map<std::string, std::string> byName;
  for (std::size_t at = 0; at < players.size(); at += 100) {
    byName[std::string(platform::Trim(players.substr(at, 20)))] = players.substr(at, 100);
  }
  ASSERT_EQ(byName.size(), 2u * kPlayers);
  for (int node = 0; node < 2; ++node) {
    for (int i = 0; i < kPlayers; ++i) {
      const std::string& record = byName[PlayerName(node, i)];
      EXPECT_EQ(record.substr(20, 78), " 0    940301 0" + std::string(10, ' ') + " 0   0" +
                                           std::string(23 + 25, ' '));
      EXPECT_EQ(record.substr(98), "\r\n");
    }
  }
}

TEST(SharedFiles, TwoNodesNeverLoseOrTearARecord) {
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd(dir.path());
  dir.Write("QLEXOR.HI", "\"02\"\r\n\"Ann\"\r\n40\r\n");
  dir.Write("QLEXOR.USR", std::string(100, 'x'));  // last month's player

  const auto codes = RunTwoNodes(PlayRounds);
  ASSERT_LE(codes[0], 1) << "a node failed";
  ASSERT_LE(codes[1], 1) << "a node failed";
  ASSERT_GE(codes[0], 0);
  ASSERT_GE(codes[1], 0);
  const int rollovers = codes[0] + codes[1];
  EXPECT_EQ(rollovers, 1);

  // Every player once, whole, with the one round that was played.
  const std::string players = dir.Read("QLEXOR.USR");
  ASSERT_EQ(players.size(), 2u * kRounds * 100);
  std::map<std::string, std::string> records;
  for (std::size_t at = 0; at < players.size(); at += 100) {
    const std::string record = players.substr(at, 100);
    EXPECT_EQ(record.substr(98), "\r\n");
    records[std::string(platform::Trim(record.substr(0, 20)))] = record;
  }
  ASSERT_EQ(records.size(), 2u * kRounds);
  for (int node = 0; node < 2; ++node) {
    for (int round = 0; round < kRounds; ++round) {
      const std::string& record = records[PlayerName(node, round)];
      const std::string total = " " + std::to_string(RoundTotal(node, round));
      EXPECT_EQ(std::string(platform::Trim(record.substr(44, 4))), "1");
      EXPECT_EQ(record.substr(48, total.size()), total);
    }
  }

  // The best-scores list holds the ten best totals of both nodes: 61 to 52.
  std::string expected;
  for (int round = kRounds - 1; round >= kRounds - 10; --round) {
    expected += "\"" + PlayerName(1, round) + "\"," + std::to_string(RoundTotal(1, round)) + ",0\r\n";
  }
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), expected);
  EXPECT_FALSE(dir.Exists("QLEXOR.TMP"));
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Node1-11\"\r\n61\r\n");
  const std::string averages = dir.Read("QLEXOR.AVG");
  EXPECT_EQ(averages.substr(0, 29), "\"Node1-11            \",61,1\r\n");
  // Both bulletins whole: the colour one has 45 colour codes of 10 bytes more.
  EXPECT_EQ(dir.Read("QLEXOR").size() + 45 * 10, dir.Read("QLEXORG").size());
}

// One caller playing on eight nodes at once under one name: every round
// counts in the record, and the record's best round is the champion's and
// the top of the best-scores list.
TEST(SharedFiles, OnePlayerOnEightNodesHasEveryRoundCounted) {
  constexpr int kNodes = 8;
  constexpr int kRoundsEach = 5;
  testsupport::TempDir dir;
  testsupport::ChangeDirectory cd(dir.path());
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"No One\"\r\n0\r\n");
  records::ResetBestScores();
  // Node n's round r scores 10n + r + 1: 1..5, 11..15, ..., 71..75.
  const auto codes = RunNodes(kNodes, [](int node) {
    const platform::ManualClock clock(platform::LocalTime{1994, 3, 17, 20, 0, 0, 0.0});
    for (int round = 0; round < kRoundsEach; ++round) {
      std::string userName = "Ann";
      records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
      if (records::StartPlayerRound(record, "999", clock) != records::RoundStart::kAllowed) return 3;
      const int total = 10 * node + round + 1;
      records::SaveRound(record, total);
      records::UpdateChampion(userName, record.HighPoints);
      records::UpdateLists(clock, userName, platform::NumberText(total), 1);
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(kNodes, 0));
  // 40 rounds; points 50 x (0 + 1 + ... + 7) + 8 x (1 + ... + 5) = 1520.
  const std::string players = dir.Read("QLEXOR.USR");
  ASSERT_EQ(players.size(), 100u);
  const auto field = [&](std::size_t offset, std::size_t width) {
    return std::string(platform::Trim(players.substr(offset, width)));
  };
  EXPECT_EQ(field(20, 6), "40") << "plays today";
  EXPECT_EQ(field(26, 6), "940317");
  EXPECT_EQ(field(32, 12), "75") << "best round";
  EXPECT_EQ(field(44, 4), "40") << "plays this month";
  EXPECT_EQ(field(48, 25), "1520") << "points this month";
  EXPECT_EQ(dir.Read("QLEXOR.HI"), "\"03\"\r\n\"Ann                 \"\r\n75\r\n");
  // The ten best rounds, 71..75 of node 7 and 61..65 of node 6, each under
  // the one form of the player's name, whether the round was the player's
  // first or the name came padded from the player file.
  std::string best;
  for (const int score : {75, 74, 73, 72, 71, 65, 64, 63, 62, 61}) {
    best += "\"Ann\"," + std::to_string(score) + ",0\r\n";
  }
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), best);
  std::string averages = "\"Ann                 \",38,40\r\n";
  for (int place = 2; place <= 10; ++place) averages += "\"\",0,0\r\n";
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), averages);
}

}  // namespace
