// Sixteen nodes of one board playing in one door directory at once, each a
// process making the calls the game makes around a round (month check,
// load, round start, save, champion, lists and bulletins), each node's
// caller under a name of their own on even rounds and all of them as one
// shared player on odd rounds, through the last evening of March and the
// first night of April. Afterwards no record is lost, doubled or torn, every
// counter adds up to the rounds played, and the lists, the bulletins and the
// champion agree with the player file, in both months.
//
// QL_MANY_NODES_ROUNDS sets the rounds each node plays in each month (10;
// `make test-long` plays 100).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "records/bulletins.h"
#include "records/high_score.h"
#include "records/lists.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 16;
constexpr int kMinPlays = 1;
const std::string kShared = "Shared Player";

int RoundsPerMonth() {
  const char* text = std::getenv("QL_MANY_NODES_ROUNDS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 10;
}

std::string NodePlayer(int node) { return "Node " + std::to_string(node); }

// Who plays round r of a node, and its total: different for every node,
// round and month, so that the averages differ.
std::string PlayerOf(int node, int round) { return round % 2 == 0 ? NodePlayer(node) : kShared; }
int TotalOf(int node, int month, int round) { return (node * 37 + round * 11 + month * 5) % 151; }

platform::LocalTime RoundTime(int month, int round) {
  return month == 3 ? platform::LocalTime{1994, 3, 31, 22, round % 60, round / 60, 0.0}
                    : platform::LocalTime{1994, 4, 1, 1, round % 60, round / 60, 0.0};
}

// One round as the game makes it.
void PlayRound(int node, int month, int round) {
  const platform::ManualClock clock(RoundTime(month, round));
  records::CheckMonth(clock, "C:\\BBS\\QLEXOR.CFG", kMinPlays);
  std::string userName = PlayerOf(node, round);
  records::PlayerRecord record = records::LoadPlayer(clock, userName, userName);
  if (records::StartPlayerRound(record, "9999", clock) != records::RoundStart::kAllowed) _exit(3);
  const int total = TotalOf(node, month, round);
  records::SaveRound(record, total);
  records::UpdateChampion(userName, record.HighPoints);
  records::UpdateLists(clock, userName, platform::NumberText(total), kMinPlays);
}

// What one month's rounds add up to for a player.
struct Expected {
  int plays = 0;
  int points = 0;
  int best = 0;
};

std::map<std::string, Expected> ExpectedMonth(int month) {
  std::map<std::string, Expected> players;
  for (int node = 0; node < kNodes; ++node) {
    for (int round = 0; round < RoundsPerMonth(); ++round) {
      Expected& e = players[PlayerOf(node, round)];
      const int total = TotalOf(node, month, round);
      ++e.plays;
      e.points += total;
      e.best = std::max(e.best, total);
    }
  }
  return players;
}

std::string Field(const std::string& record, std::size_t offset, std::size_t width) {
  return std::string(platform::Trim(record.substr(offset, width)));
}

// The player file holds each player once, whole, with the month's rounds.
void ExpectPlayerFile(const std::string& file, int month) {
  const std::map<std::string, Expected> expected = ExpectedMonth(month);
  ASSERT_EQ(file.size(), expected.size() * 100) << "a record lost or doubled";
  std::map<std::string, int> seen;
  const std::string day = month == 3 ? "940331" : "940401";
  for (std::size_t at = 0; at < file.size(); at += 100) {
    const std::string record = file.substr(at, 100);
    const std::string name = Field(record, 0, 20);
    SCOPED_TRACE(name);
    ASSERT_EQ(expected.count(name), 1u);
    EXPECT_EQ(++seen[name], 1);
    const Expected& e = expected.at(name);
    EXPECT_EQ(Field(record, 20, 6), std::to_string(e.plays)) << "plays today";
    EXPECT_EQ(Field(record, 26, 6), day);
    EXPECT_EQ(Field(record, 32, 12), std::to_string(e.best)) << "best round";
    EXPECT_EQ(Field(record, 44, 4), std::to_string(e.plays)) << "plays this month";
    EXPECT_EQ(Field(record, 48, 25), std::to_string(e.points)) << "points this month";
    EXPECT_EQ(record.substr(73, 27), std::string(25, ' ') + "\r\n");
  }
}

// The best-scores list holds the ten best totals of the month, best first,
// each under a name that played that total.
void ExpectBestScores(const std::vector<records::BestScoreLine>& list, int month) {
  std::vector<std::pair<int, std::string>> totals;
  for (int node = 0; node < kNodes; ++node) {
    for (int round = 0; round < RoundsPerMonth(); ++round) {
      totals.emplace_back(TotalOf(node, month, round), PlayerOf(node, round));
    }
  }
  std::sort(totals.begin(), totals.end(), std::greater<>());
  ASSERT_EQ(list.size(), 10u);
  for (std::size_t place = 0; place < 10; ++place) {
    SCOPED_TRACE("place " + std::to_string(place + 1));
    EXPECT_EQ(list[place].Score, totals[place].first);
    const std::string name(platform::Trim(list[place].Name));
    EXPECT_TRUE(std::any_of(totals.begin(), totals.end(), [&](const auto& t) {
      return t.first == totals[place].first && t.second == name;
    })) << name;
  }
}

// The averages list ranks the month's players by average points per round.
void ExpectAverages(const std::vector<records::AverageEntry>& list, int month) {
  std::vector<std::pair<double, std::string>> ranking;
  for (const auto& [name, e] : ExpectedMonth(month)) {
    ranking.emplace_back(records::PlayerAverage(e.points, e.plays), name);
  }
  std::sort(ranking.begin(), ranking.end(), std::greater<>());
  ASSERT_EQ(list.size(), 10u);
  for (std::size_t place = 0; place < 10; ++place) {
    SCOPED_TRACE("place " + std::to_string(place + 1));
    EXPECT_EQ(list[place].Average, ranking[place].first);
    const bool tied = ranking[place].first == ranking[place + 1].first ||
                      (place > 0 && ranking[place].first == ranking[place - 1].first);
    if (!tied) {
      EXPECT_EQ(platform::Trim(list[place].Name), ranking[place].second);
    }
  }
}

// The bulletins show the champion and the two lists as the files hold them.
void ExpectBulletins(const testsupport::TempDir& dir) {
  records::BulletinContent content{records::ReadChampion(), records::ReadAverages(),
                                   records::ReadBestScores(), kMinPlays, {}};
  for (const bool colour : {false, true}) {
    const std::string written = dir.Read(colour ? "QLEXORG" : "QLEXOR");
    const std::string expected = records::BulletinText(content, colour);
    // Lines 1 to 19: all but the time of the last update.
    const auto upToLine19 = [](const std::string& text) {
      std::size_t at = 0;
      for (int line = 0; line < 19; ++line) at = text.find("\r\n", at) + 2;
      return text.substr(0, at);
    };
    EXPECT_EQ(upToLine19(written), upToLine19(expected)) << (colour ? "QLEXORG" : "QLEXOR");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 22);
  }
}

// Everything in the door directory agrees for the month that stands.
void ExpectMonthEnd(const testsupport::TempDir& dir, int month) {
  testsupport::ChangeDirectory cd(dir.path());
  ExpectPlayerFile(dir.Read("QLEXOR.USR"), month);
  ExpectBestScores(records::ReadBestScores(), month);
  ExpectAverages(records::ReadAverages(), month);
  ExpectBulletins(dir);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name == "QLEXOR.TMP" || name.ends_with(".tmp")) << name << " left behind";
  }
}

// The champion is the best round of both months, under a name that made it.
void ExpectChampion(const testsupport::TempDir& dir) {
  int best = 0;
  std::vector<std::string> makers;
  for (const int month : {3, 4}) {
    for (const auto& [name, e] : ExpectedMonth(month)) {
      if (e.best > best) makers.clear();
      if (e.best >= best) makers.push_back(name);
      best = std::max(best, e.best);
    }
  }
  testsupport::ChangeDirectory cd(dir.path());
  const records::Champion champion = records::ReadChampion();
  EXPECT_EQ(champion.MonthStamp, "04");
  EXPECT_EQ(champion.Score, best);
  EXPECT_NE(std::find(makers.begin(), makers.end(), platform::Trim(champion.Name)), makers.end())
      << champion.Name;
}

// Runs the nodes in processes: each plays its March rounds, waits until
// every node has, then plays its April rounds. `atMonthEnd` runs while all
// nodes wait. True when every node finished its rounds.
bool RunNodes(const testsupport::TempDir& dir, const std::function<void()>& atMonthEnd) {
  int done[2], go[2];
  if (pipe(done) != 0 || pipe(go) != 0) return false;
  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(done[0]);
      close(go[1]);
      int code = 0;
      try {
        testsupport::ChangeDirectory cd(dir.path());
        for (int round = 0; round < RoundsPerMonth(); ++round) PlayRound(node, 3, round);
        char mark = 'm';
        if (write(done[1], &mark, 1) != 1 || read(go[0], &mark, 1) != 1) _exit(4);
        for (int round = 0; round < RoundsPerMonth(); ++round) PlayRound(node, 4, round);
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
    nodes.push_back(pid);
  }
  close(done[1]);
  close(go[0]);
  char mark = 0;
  int waiting = 0;
  while (waiting < kNodes && read(done[0], &mark, 1) == 1) ++waiting;
  if (waiting == kNodes) atMonthEnd();
  std::string marks(static_cast<std::size_t>(kNodes), 'g');
  const bool released = write(go[1], marks.data(), marks.size()) == kNodes;
  close(go[1]);
  close(done[0]);
  bool allDone = waiting == kNodes && released;
  for (const pid_t pid : nodes) {
    int status = 0;
    allDone = waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0 && allDone;
  }
  return allDone;
}

TEST(ManyNodes, SixteenNodesThroughAMonthChangeLoseNoRoundAndAgreeEverywhere) {
  testsupport::TempDir dir;
  {
    testsupport::ChangeDirectory cd(dir.path());
    const platform::ManualClock clock(RoundTime(3, 0));
    records::PrepareHighScoreFile(clock, "NEW", 0, nullptr);
  }
  std::string marchPlain, marchColour;
  const bool finished = RunNodes(dir, [&] {
    ExpectMonthEnd(dir, 3);
    marchPlain = dir.Read("QLEXOR");
    marchColour = dir.Read("QLEXORG");
  });
  ASSERT_TRUE(finished) << "a node failed";
  ExpectMonthEnd(dir, 4);
  ExpectChampion(dir);
  EXPECT_EQ(dir.Read("QLEXOR.Old"), marchPlain);
  EXPECT_EQ(dir.Read("QLEXORG.Old"), marchColour);
}

}  // namespace
