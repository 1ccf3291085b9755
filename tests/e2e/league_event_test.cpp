// "qlexor LEAGUE" as a board's timed event runs it, at its edges: another
// process holding the league's lock, the event stopped by a signal while it
// waits or works, and the busy flags it raises in the mailer's outbound.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "league/exchange.h"
#include "platform/file_lock.h"
#include "support/child_run.h"
#include "support/door_run.h"
#include "support/league_boards.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LeagueEvent : public ::testing::Test {
 protected:
  LeagueEvent() {
    boards.push_back({"1:1/1", "Lakeside"});
    boards.push_back({"1:1/2", "Hillside"});
    boards.push_back({"1:1/3", "Riverside"});
    fs::create_directory(dir.File("outb"));
    testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards,
                                        "Attach = " + dir.File("outb") + " 1\n");
    testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  }

  // The timed event, started now; the clock runs on from the board's day.
  std::unique_ptr<testsupport::DoorRun> StartEvent() {
    return std::make_unique<testsupport::DoorRun>(testsupport::DoorRunOptions{
        .directory = dir.path(), .arguments = {"LEAGUE"}, .fakeTime = "2026-03-14 04:00:00"});
  }

  // The busy flags in the mailer's outbound.
  std::vector<std::string> Flags() {
    std::vector<std::string> flags;
    for (const std::string& name : testsupport::Names(dir.File("outb"))) {
      if (name.ends_with(".bsy")) flags.push_back(name);
    }
    return flags;
  }

  std::vector<testsupport::TestBoard> boards;
  testsupport::TempDir dir;
};

// Waiting for the league's lock: blocked in a lock call or asleep in the
// event wait.
bool WaitingForTheLock(pid_t pid) {
  for (int i = 0; i < 10000; ++i) {
    if (testsupport::WaitsInFcntl(pid) || testsupport::WaitsInPoll(pid)) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST_F(LeagueEvent, ALockHeldByAnotherProcessIsWaitedForABoundedTimeAndNamed) {
  const platform::FileLock stuck(dir.File("QLEAGUE.LCK"));
  auto event = StartEvent();
  ASSERT_EQ(event->Exit(60s), 1) << event->Log();
  EXPECT_NE(event->Log().find("QLEAGUE.LCK"), std::string::npos) << event->Log();
  EXPECT_NE(dir.Read("QLEAGUE.LOG").find("QLEAGUE.LCK"), std::string::npos);
  EXPECT_TRUE(testsupport::Names(dir.File("out")).empty()) << "nothing exchanged";
  EXPECT_TRUE(Flags().empty());
}

TEST_F(LeagueEvent, ASignalWhileWaitingForTheLockEndsTheEventAtOnce) {
  const platform::FileLock stuck(dir.File("QLEAGUE.LCK"));
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    auto event = StartEvent();
    ASSERT_TRUE(WaitingForTheLock(event->pid()));
    event->Signal(signal);
    // Far less than the event waits for the lock.
    EXPECT_EQ(event->Exit(5s), 1) << event->Log();
    EXPECT_NE(event->Log().find("QLEAGUE.LCK"), std::string::npos) << event->Log();
    EXPECT_TRUE(testsupport::Names(dir.File("out")).empty());
  }
}

}  // namespace
