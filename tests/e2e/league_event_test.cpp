// "qlexor LEAGUE" as a board's timed event runs it, at its edges: another
// process holding the league's lock, the event stopped by a signal while it
// waits or works, and the busy flags it raises in the mailer's outbound.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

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

  // The event, started and sent `signal` as soon as it raises a busy flag;
  // its process number.
  pid_t StopWhenAFlagIsUp(int signal);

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

// Watches the mailer's outbound for a busy flag being raised.
class FlagWatch {
 public:
  explicit FlagWatch(const std::string& directory)
      : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    inotify_add_watch(fd_, directory.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FlagWatch() { close(fd_); }
  FlagWatch(const FlagWatch&) = delete;
  FlagWatch& operator=(const FlagWatch&) = delete;

  // True once a ".bsy" file appears, false when none does within `limit`.
  bool WaitForFlag(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd watch{fd_, POLLIN, 0};
      poll(&watch, 1, 10);
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).ends_with(".bsy")) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int fd_;
};

pid_t LeagueEvent::StopWhenAFlagIsUp(int signal) {
  FlagWatch watch(dir.File("outb"));
  auto event = StartEvent();
  EXPECT_TRUE(watch.WaitForFlag(20s)) << event->Log();
  event->Signal(signal);
  event->Exit();
  return event->pid();
}

// A board stops its timed event, or the machine goes down, while a busy
// flag of the event's is up: the flag comes down with the event; one left
// by an event killed outright holds its process's number, so that the next
// event sees nobody holds it any more, removes it and attaches.
TEST_F(LeagueEvent, TheMailersBusyFlagsNeverOutliveAnEventThatWasStopped) {
  // Long flow files of files sent long ago: the event reads each whole with
  // the node's flag up, long enough for the signal to come meanwhile.
  std::string sent;
  for (int i = 0; i < 100000; ++i) sent += "~/var/spool/ftn/old/" + std::to_string(10000000 + i) + ".PKT\r\n";
  for (const char* flow : {"outb/00010002.flo", "outb/00010003.flo"}) dir.Write(flow, sent);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    for (int run = 0; run < 5; ++run) {
      StopWhenAFlagIsUp(signal);
      ASSERT_TRUE(Flags().empty()) << Flags()[0];
    }
  }

  std::map<std::string, std::string> left;  // flag: the number of the process killed
  for (int run = 0; run < 10 && left.empty(); ++run) {
    const pid_t killed = StopWhenAFlagIsUp(SIGKILL);
    for (const std::string& flag : Flags()) left[flag] = std::to_string(killed);
  }
  ASSERT_FALSE(left.empty()) << "no event was killed while its flag was up";
  for (const auto& [flag, pid] : left) {
    EXPECT_EQ(dir.Read("outb/" + flag), pid + "\n") << flag;
  }
  if (fs::exists(dir.File("QLEAGUE.LOG"))) fs::remove(dir.File("QLEAGUE.LOG"));

  auto event = StartEvent();
  ASSERT_EQ(event->Exit(), 0) << event->Log();
  EXPECT_TRUE(Flags().empty());
  const std::string packet =
      fs::canonical(dir.File("out")).string() + "/" + league::PacketFileName("1:1/1", {2026, 3});
  for (const char* flow : {"outb/00010002.flo", "outb/00010003.flo"}) {
    EXPECT_NE(dir.Read(flow).find(packet + "\r\n"), std::string::npos) << flow;
  }
  const std::string log = dir.Exists("QLEAGUE.LOG") ? dir.Read("QLEAGUE.LOG") : "";
  for (const auto& [flag, pid] : left) {
    EXPECT_NE(log.find(flag + ": a busy flag left by process " + pid + ", which no longer runs: removed"),
              std::string::npos)
        << flag << "\n" << log;
  }
}

}  // namespace
