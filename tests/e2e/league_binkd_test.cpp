// A league carried by a real FTN mailer: two boards on one host, each with
// its door directory and its own binkd on a loopback port. The sysops join
// with "qlexor JOIN"; a round finished on board A is attached to board B in
// A's BinkleyTerm-style outbound; one mail session carries it; B's timed
// event ("qlexor LEAGUE") takes it, and a caller on B sees A's player in
// the league's table after the scoreboard.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The boards' day: both in one month, whenever the test runs.
constexpr const char* kDay = "2026-03-14 12:00:00";

// Debian's binkd is in /usr/sbin, which a user's PATH may lack.
std::string BinkdProgram() {
  for (const char* path : {"/usr/sbin/binkd", "/usr/bin/binkd", "/usr/local/sbin/binkd"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

// A loopback port nothing listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return open;
}

// A program run to its end in a directory: its exit status and what it
// wrote on standard output and error.
struct Finished {
  int status = -1;
  std::string output;
};

Finished RunIn(const std::string& directory, const std::vector<std::string>& command,
               std::chrono::seconds limit = 60s) {
  const std::string outputPath = directory + "/.run-output";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    FILE* out = std::fopen(outputPath.c_str(), "w");
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(out), STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Finished finished;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      finished.output = "(killed at the time limit)\n";
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
  finished.output += ReadFile(outputPath);
  fs::remove(outputPath);
  return finished;
}

// A binkd server of the test's own; stopped (SIGTERM) at the end.
class BinkdServer {
 public:
  BinkdServer(const std::string& program, const std::string& config, int port) : port_(port) {
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(program.c_str(), program.c_str(), "-s", config.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BinkdServer() {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
    if (testsupport::ProcessRuns(pid_)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  bool WaitUntilListening() {
    for (int i = 0; i < 400; ++i) {
      if (Accepts(port_)) return true;
      if (!testsupport::ProcessRuns(pid_)) return false;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int port_;
};

struct Board {
  std::string letter;  // "A"
  std::string address;  // "1:1/1"
  std::string directory;
  int port = 0;

  std::string Ftn(const char* part) const { return directory + "/ftn/" + part; }
};

// binkd's configuration of a board that knows one other node.
std::string BinkdConfig(const Board& self, const Board& other) {
  return "domain fidonet " + self.Ftn("outb") + " 1\n"
         "address " + self.address + "@fidonet\n"
         "sysname \"Board " + self.letter + "\"\n"
         "sysop \"Sysop " + self.letter + "\"\n"
         "location \"Loopback\"\n"
         "nodeinfo 115200,TCP,BINKP\n"
         "inbound " + self.Ftn("inb") + "\n"
         "inbound-nonsecure " + self.Ftn("inb") + "\n"
         "temp-inbound " + self.Ftn("tmp") + "\n"
         "iport " + std::to_string(self.port) + "\n"
         "pid-file " + self.Ftn("binkd.pid") + "\n"
         "log " + self.Ftn("binkd.log") + "\n"
         "loglevel 4\n"
         "conlog 0\n"
         "node " + other.address + "@fidonet 127.0.0.1:" + std::to_string(other.port) + " secret\n";
}

class LeagueOverBinkd : public ::testing::Test {
 protected:
  void SetUp() override {
    binkd = BinkdProgram();
    ASSERT_FALSE(binkd.empty()) << "binkd is missing: run make deps (Debian's binkd package)";
    a = {"A", "1:1/1", root.path() + "/a", FreePort()};
    b = {"B", "1:1/2", root.path() + "/b", FreePort()};
    for (Board* board : {&a, &b}) {
      for (const char* part : {"outb", "inb", "tmp"}) fs::create_directories(board->Ftn(part));
      fs::create_directories(board->directory + "/league");
      testsupport::PrepareDoorDirectory(board->directory);
      // The board's name, line 2 of its configuration.
      std::string config = ReadFile(board->directory + "/QLEXOR.CFG");
      const std::size_t line2 = config.find("\r\n") + 2;
      config.replace(line2, config.find("\r\n", line2) - line2, "Board " + board->letter);
      WriteFile(board->directory + "/QLEXOR.CFG", config);
    }
    WriteFile(a.directory + "/binkd.cfg", BinkdConfig(a, b));
    WriteFile(b.directory + "/binkd.cfg", BinkdConfig(b, a));
  }

  // "qlexor JOIN" in the board's directory: the line for the coordinator.
  std::string Join(const Board& board) {
    WriteFile(board.directory + "/QLEAGUE.CFG", "Board = " + board.address + "\n");
    const Finished join = RunIn(board.directory, {Qlexor(), "JOIN"});
    EXPECT_EQ(join.status, 0) << join.output;
    std::smatch line;
    EXPECT_TRUE(std::regex_search(join.output, line, std::regex("Member = [^\n]*\n"))) << join.output;
    return line.str();
  }

  // The settings the sysop writes from the coordinator's members list.
  void WriteSettings(const Board& board, const std::string& members) {
    WriteFile(board.directory + "/QLEAGUE.CFG",
              "League = Loopback League\nBoard = " + board.address +
                  "\nInbound = ftn/inb\nOutbound = league\nMinimumPlays = 1\nAttach = " +
                  board.Ftn("outb") + " 1\n" + members);
  }

  static std::string Qlexor() { return std::string(QL_BINARY_DIR) + "/qlexor"; }

  testsupport::TempDir root;
  std::string binkd;
  Board a, b;
};

TEST_F(LeagueOverBinkd, ARoundOnBoardAIsInBoardBsTableAfterOneMailSession) {
  const std::string members = Join(a) + Join(b);
  WriteSettings(a, members);
  WriteSettings(b, members);

  // A round on board A, at the console; its end sends the standing.
  {
    testsupport::DoorRun game({.directory = a.directory,
                               .arguments = {"LOCAL"},
                               .line = testsupport::DoorLine::kSysopTerminal,
                               .fakeTime = kDay});
    ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text();
    testsupport::PlayRound(game);
    ASSERT_TRUE(game.WaitForText(11, "Press ENTER")) << game.screen().Text();
    game.Press("q");
    ASSERT_TRUE(testsupport::BoardReady(game));
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER")) << game.screen().Text();
    game.Press("\r");
    ASSERT_TRUE(game.WaitFor([&] { return game.screen().Text().find("Q-Lexor League") != std::string::npos; }))
        << game.screen().Text();
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0);
  }
  const std::vector<std::string> packets = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(a.directory + "/league")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }();
  ASSERT_EQ(packets.size(), 1u);
  const std::string flow = ReadFile(a.Ftn("outb") + "/00010002.flo");
  ASSERT_NE(flow.find(packets[0]), std::string::npos) << "attached to 1:1/2: " << flow;

  // One mail session: B's binkd answers, A's polls B and ends.
  {
    BinkdServer server(binkd, b.directory + "/binkd.cfg", b.port);
    ASSERT_TRUE(server.WaitUntilListening()) << ReadFile(b.Ftn("binkd.log"));
    const Finished poll = RunIn(a.directory, {binkd, "-p", "-P", b.address, a.directory + "/binkd.cfg"});
    EXPECT_EQ(poll.status, 0) << poll.output << ReadFile(a.Ftn("binkd.log"));
  }
  ASSERT_TRUE(fs::exists(b.Ftn("inb") + "/" + packets[0]))
      << ReadFile(a.Ftn("binkd.log")) << ReadFile(b.Ftn("binkd.log"));

  // B's timed event takes it.
  const Finished event = RunIn(b.directory, {"/usr/bin/faketime", kDay, Qlexor(), "LEAGUE"});
  EXPECT_EQ(event.status, 0) << event.output;
  EXPECT_NE(event.output.find("took 1 packet,"), std::string::npos) << event.output;
  EXPECT_FALSE(fs::exists(b.Ftn("inb") + "/" + packets[0]));
  const std::string bulletin = ReadFile(b.directory + "/QLEAGUE");
  EXPECT_TRUE(std::regex_search(bulletin, std::regex(" 1\\. SysOp +Board A +1 ")))
      << bulletin;

  // A caller on board B sees it after the scoreboard (S).
  testsupport::DoorRun game({.directory = b.directory,
                             .arguments = {"LOCAL"},
                             .line = testsupport::DoorLine::kSysopTerminal,
                             .fakeTime = kDay});
  ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text();
  game.Press("s");
  ASSERT_TRUE(game.WaitFor([&] { return game.screen().Text().find("Champion Q-Lexor Score") != std::string::npos; }))
      << game.screen().Text();
  game.Press("\r");
  ASSERT_TRUE(game.WaitFor([&] { return game.screen().Text().find("Loopback League") != std::string::npos; }))
      << game.screen().Text();
  EXPECT_TRUE(std::regex_search(game.screen().RowText(9), std::regex("1\\. SysOp +Board A")))
      << game.screen().Text();
  game.Press("\r");
  ASSERT_TRUE(testsupport::BoardReady(game)) << game.screen().Text();
  game.Press("q");
  ASSERT_TRUE(game.WaitForText(23, "ENTER"));
  game.Press("\r");
  ASSERT_TRUE(game.WaitFor([&] { return game.screen().Text().find("Q-Lexor League") != std::string::npos; }));
  game.Press("\r");
  EXPECT_EQ(game.Exit(), 0);
}

}  // namespace
