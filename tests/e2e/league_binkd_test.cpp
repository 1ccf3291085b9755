// A league carried by a real FTN mailer: two boards on one host, each with
// its door directory and its own binkd on a loopback port. The sysops join
// with "qlexor JOIN"; a round finished on board A is attached to board B in
// A's BinkleyTerm-style outbound; one mail session carries it; B's timed
// event ("qlexor LEAGUE") takes it, and a caller on B sees A's player in
// the league's table after the scoreboard.
#include <arpa/inet.h>
#include <poll.h>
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
  // binkd sent the packet and left it where it was; the flow file, every
  // file of it sent, is gone.
  EXPECT_TRUE(fs::exists(a.directory + "/league/" + packets[0]));
  EXPECT_FALSE(fs::exists(a.Ftn("outb") + "/00010002.flo"));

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

// The complete binkd.cfg the league's guide prints, exactly as it prints it.
std::string GuideBinkdConfig() {
  const std::string guide = ReadFile(std::string(QL_SOURCE_DIR) + "/docs/league.md");
  const std::size_t heading = guide.find("\n### A complete binkd.cfg\n");
  if (heading == std::string::npos) return "";
  const std::size_t fence = guide.find("\n```", heading);
  const std::size_t start = guide.find('\n', fence + 1) + 1;
  const std::size_t end = guide.find("\n```", start);
  if (fence == std::string::npos || end == std::string::npos) return "";
  return guide.substr(start, end + 1 - start);
}

// The frames binkd sends at the start of a binkp session, until its
// addresses: each a 2-byte header (the top bit set for a command, the rest
// the length) and, for a command, its number and text. Commands come back
// as their texts, the addresses as "ADR" and the text.
std::vector<std::string> Greeting(int fd, std::chrono::seconds limit) {
  std::vector<std::string> commands;
  std::string bytes;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    while (bytes.size() >= 2) {
      const std::size_t length = (static_cast<unsigned char>(bytes[0]) & 0x7F) << 8 |
                                 static_cast<unsigned char>(bytes[1]);
      if (bytes.size() < 2 + length) break;
      if ((bytes[0] & 0x80) != 0 && length > 0) {
        const std::string text = bytes.substr(3, length - 1);
        if (bytes[2] == 1) {  // M_ADR: the addresses, the last frame of the greeting
          commands.push_back("ADR" + text);
          return commands;
        }
        commands.push_back(text);
      }
      bytes.erase(0, 2 + length);
    }
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return commands;
}

// A sysop copies the guide's binkd.cfg and starts binkd with it: binkd
// takes it and greets the other side as the board the guide sets up
// (2:250/10, Lakeside BBS). binkd is run as a server on a connection it is
// handed (-i), so that no port of the host is needed.
TEST(LeagueGuide, ItsBinkdConfigurationStartsBinkdAsPrinted) {
  const std::string binkd = BinkdProgram();
  ASSERT_FALSE(binkd.empty()) << "binkd is missing: run make deps (Debian's binkd package)";
  const std::string config = GuideBinkdConfig();
  ASSERT_FALSE(config.empty()) << "docs/league.md has no \"### A complete binkd.cfg\" block";
  for (const char* spool : {"/var/spool/ftn/inb", "/var/spool/ftn/outb"}) {
    ASSERT_TRUE(fs::is_directory(spool)) << spool << ": Debian's binkd package makes it";
  }
  testsupport::TempDir dir;
  WriteFile(dir.File("binkd.cfg"), config);
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    dup2(ends[1], STDIN_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    const int log = open(dir.File("binkd.err").c_str(), O_WRONLY | O_CREAT, 0644);
    dup2(log, STDERR_FILENO);
    execl(binkd.c_str(), binkd.c_str(), "-i", dir.File("binkd.cfg").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  const std::vector<std::string> greeting = Greeting(ends[0], 20s);
  close(ends[0]);
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
  if (testsupport::ProcessRuns(pid)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::string said;
  for (const std::string& command : greeting) said += command + "\n";
  said += ReadFile(dir.File("binkd.err"));
  for (const char* expected : {"SYS Lakeside BBS", "ZYZ Ada Lovelace", "LOC Lakeside",
                               "NDL 115200,TCP,BINKP", "ADR 2:250/10@fidonet"}) {
    EXPECT_NE(std::find(greeting.begin(), greeting.end(), expected), greeting.end())
        << expected << " in\n" << said;
  }
}

}  // namespace
