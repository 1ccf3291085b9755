// The exchange in a real door directory: this board's packet in the
// outbound, every packet of the inbound taken or rejected and removed, one
// log line for each rejection and nothing changed by it, the mailer's flow
// files, and the secret key's rules.
#include "league/exchange.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "league/board_standing.h"
#include "league/bso.h"
#include "league/league_bulletin.h"
#include "league/league_state.h"
#include "platform/file_lock.h"
#include "platform/text.h"
#include "support/child_run.h"
#include "support/league_boards.h"
#include "support/step_wait.h"
#include "support/temp_dir.h"

namespace {

using league::PlayerStanding;
using league::YearMonth;
using testsupport::TestBoard;

constexpr YearMonth kMarch{2026, 3};

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() {
    boards.push_back({"1:1/1", "Lakeside"});
    boards.push_back({"1:1/2", "Hillside"});
    boards.push_back({"1:1/3", "Riverside"});
    Prepare();
  }
  void Prepare(const std::string& more = "") {
    testsupport::PrepareLeagueDirectory(dir.path(), "Test League", boards[0], boards, more);
    testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}});
  }
  league::LeagueSettings Settings() { return league::LoadSettings(); }
  league::ExchangeReport Exchange() { return league::Exchange(clock, wait, Settings()); }

  // Board i's packet, as its door writes it.
  std::string PacketOf(std::size_t i, std::uint64_t sequence, std::vector<PlayerStanding> players,
                       YearMonth month = kMarch, const char* leagueName = "Test League") {
    return league::WritePacket({leagueName, boards[i].id, month, sequence, std::move(players)},
                               boards[i].key);
  }
  void Arrive(const std::string& name, const std::string& bytes) { dir.Write("in/" + name, bytes); }
  std::set<std::string> Inbound() { return testsupport::Names(dir.File("in")); }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream log(dir.Exists("QLEAGUE.LOG") ? dir.Read("QLEAGUE.LOG") : "");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  std::vector<TestBoard> boards;
  testsupport::TempDir dir;
  testsupport::ChangeDirectory here{dir.path()};
  platform::ManualClock clock{platform::LocalTime{2026, 3, 14, 12, 0, 0, 0.0}};
  testsupport::ScriptedKeyboard keys;
  testsupport::StepWait wait{clock, keys};
};

TEST_F(ExchangeTest, ThisBoardsStandingGoesOutAsItsPacketAndIntoItsBulletins) {
  const league::ExchangeReport report = Exchange();
  const std::string name = league::PacketFileName("1:1/1", kMarch);
  EXPECT_EQ(report.written, name);
  EXPECT_EQ(report.sequence, 20260314120000u);
  EXPECT_EQ(testsupport::Names(dir.File("out")), std::set<std::string>{name});
  const league::PacketRead read = league::ReadPacket(dir.Read("out/" + name));
  ASSERT_TRUE(std::holds_alternative<league::Packet>(read));
  const league::Standing& standing = std::get<league::Packet>(read).standing;
  EXPECT_EQ(standing.league, "Test League");
  EXPECT_EQ(standing.board, "1:1/1");
  EXPECT_EQ(standing.month, kMarch);
  EXPECT_EQ(standing.players, (std::vector<PlayerStanding>{{"Ann", 3, 60, 30}}));

  for (const char* file : {"QLEAGUEG", "QLEAGUE", "QLEAGUEG.Old", "QLEAGUE.Old", "QLEAGUE.DAT"}) {
    EXPECT_TRUE(dir.Exists(file)) << file;
  }
  EXPECT_NE(dir.Read("QLEAGUE").find("     1. Ann                  Lakeside"), std::string::npos)
      << dir.Read("QLEAGUE");
  EXPECT_NE(dir.Read("QLEAGUE.Old").find("League Top 10 of February 2026"), std::string::npos);
  EXPECT_FALSE(dir.Exists("QLEAGUE.LOG"));
}

TEST_F(ExchangeTest, PacketsArrivingInAnyOfTheirNamesAreTakenAndRemovedAndNothingElse) {
  const std::string hill = league::PacketFileName("1:1/2", kMarch);
  const std::string river = league::PacketFileName("1:1/3", kMarch);
  Arrive(hill, PacketOf(1, 5, {{"Bob", 2, 50, 30}}));
  // binkd's name for a file whose name was taken, in small letters.
  Arrive(platform::LowerCase(river) + ".1", PacketOf(2, 5, {{"Cy", 1, 10, 10}}));
  const std::set<std::string> others = {"00010001.PKT", "NODELIST.Z12", "QLX.QLX.tmp",
                                        "." + hill + ".a8Xk2f", "notes.QLX.txt"};
  for (const std::string& name : others) Arrive(name, "not ours");

  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(report.taken, 2);
  EXPECT_EQ(report.rejected, 0);
  EXPECT_EQ(Inbound(), others);
  const std::string bulletin = dir.Read("QLEAGUE");
  // Bob averages 25.00, Ann 20.00, Cy 10.00.
  for (const char* row : {"1. Bob                  Hillside", "2. Ann                  Lakeside",
                          "3. Cy                   Riverside"}) {
    EXPECT_NE(bulletin.find(row), std::string::npos) << row << "\n" << bulletin;
  }
  // The same packet again changes nothing and says nothing.
  Arrive(hill, PacketOf(1, 5, {{"Bob", 2, 50, 30}}));
  EXPECT_EQ(Exchange().duplicates, 1);
  EXPECT_EQ(Inbound(), others);
  EXPECT_FALSE(dir.Exists("QLEAGUE.LOG"));
}

TEST_F(ExchangeTest, EachRejectedPacketIsOneLogLineAndChangesNothing) {
  const std::string hill = league::PacketFileName("1:1/2", kMarch);
  Arrive(hill, PacketOf(1, 7, {{"Bob", 2, 50, 30}}));
  Exchange();
  const std::string bulletin = dir.Read("QLEAGUE");
  const std::set<std::string> doorFiles = {"QLEXOR.HI", "QLEXOR.USR"};
  std::map<std::string, std::string> before;
  for (const std::string& file : doorFiles) before[file] = dir.Read(file);

  std::string tampered = PacketOf(1, 9, {{"Bob", 9, 500, 90}});
  tampered[tampered.size() - 64 - 8] ^= 1;
  TestBoard outsider{"1:1/2", "Forger"};
  const struct {
    std::string name;
    std::string bytes;
    const char* reason;
  } bad[] = {
      {"FORGED01.QLX", league::WritePacket({"Test League", "1:1/2", kMarch, 9, {{"Bob", 9, 900, 100}}}, outsider.key),
       "bad signature"},
      {"TAMPER01.QLX", tampered, "bad signature"},
      {"REPLAY01.QLX", PacketOf(1, 6, {{"Bob", 1, 10, 10}}), "not newer than packet 7"},
      {"OTHERLG1.QLX", PacketOf(1, 9, {{"Bob", 9, 500, 90}}, kMarch, "Other League"), "for another league"},
      {"OLDMONTH.QLX", PacketOf(1, 9, {{"Bob", 9, 500, 90}}, {2026, 1}), "too far from 2026-03"},
      {"GARBLED1.QLX", "QLXLEAG\x1a garbage", "malformed"},
      {"HUGE0001.QLX", std::string(league::kMaxPacketBytes + 1, 'x'), "oversized"},
  };
  for (const auto& packet : bad) Arrive(packet.name, packet.bytes);

  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(report.rejected, 7);
  EXPECT_EQ(report.taken, 0);
  EXPECT_TRUE(Inbound().empty());
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 7u);
  for (const auto& packet : bad) {
    const std::regex line("03-14-2026 12:00:00 in/" + packet.name + " rejected: .*" + packet.reason + ".*\r");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& l) { return std::regex_match(l, line); }),
              1)
        << packet.name;
  }
  EXPECT_EQ(dir.Read("QLEAGUE"), bulletin);
  for (const std::string& file : doorFiles) EXPECT_EQ(dir.Read(file), before[file]) << file;
}

TEST_F(ExchangeTest, ThisBoardsOwnPacketsComingBackAreNoNewsButForgeriesAreRejected) {
  const std::string name = league::PacketFileName("1:1/1", kMarch);
  Exchange();
  const std::string first = dir.Read("out/" + name);
  clock.AdvanceSeconds(60);
  Exchange();
  // Back through a drop directory: the first and the newest; and a forgery.
  Arrive(name, first);
  Arrive(name + ".1", dir.Read("out/" + name));
  TestBoard forger{"1:1/1", "Forger"};
  Arrive("FORGED01.QLX",
         league::WritePacket({"Test League", "1:1/1", kMarch, 99, {{"Ann", 9, 900, 100}}}, forger.key));
  clock.AdvanceSeconds(60);
  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(report.duplicates, 2);
  EXPECT_EQ(report.rejected, 1);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("in/FORGED01.QLX rejected: bad signature"), std::string::npos);
  EXPECT_TRUE(Inbound().empty());
}

// The board's clock ran two days ahead at an exchange, its QLEAGUE.DAT was
// lost, and the packet it wrote then comes back through the inbound (a
// drop directory, a file echo): the board takes it, says so, and numbers
// its packets above it from then on, instead of refusing its own packets
// at every exchange after.
TEST_F(ExchangeTest, ThisBoardsOwnNewerPacketComingBackRaisesItsNumbers) {
  const std::string name = league::PacketFileName("1:1/1", kMarch);
  clock.Set({2026, 3, 16, 12, 0, 0, 0.0});
  ASSERT_EQ(Exchange().sequence, 20260316120000u);
  const std::string ahead = dir.Read("out/" + name);
  std::filesystem::remove(dir.File("QLEAGUE.DAT"));
  clock.Set({2026, 3, 14, 12, 0, 0, 0.0});
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 4, 80, 30}});
  Arrive(name, ahead);

  EXPECT_EQ(Exchange().sequence, 20260316120001u);
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("QLEAGUE.DAT is missing"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("in/" + name + " is this board's own packet 20260316120000, newer than "
                        "the last it wrote"),
            std::string::npos)
      << log[1];
  EXPECT_EQ(log[1].find("QLEAGUE.KEY"), std::string::npos) << "the key is not to blame";
  EXPECT_TRUE(Inbound().empty());
  EXPECT_TRUE(std::regex_search(dir.Read("QLEAGUE"), std::regex("1\\. Ann +Lakeside +4 +20\\.00 ")))
      << "this month's standing, not the one that came back\n" << dir.Read("QLEAGUE");
  clock.AdvanceSeconds(60);
  EXPECT_EQ(Exchange().sequence, 20260316120002u);
  EXPECT_EQ(LogLines().size(), 2u);
}

// Lost without a trace of its own packets: the sysop numbers the board's
// packets above the one the other boards' logs name, in one step.
TEST_F(ExchangeTest, ThisBoardsPacketsCanBeNumberedAboveAGivenOne) {
  ASSERT_EQ(Exchange().sequence, 20260314120000u);
  std::filesystem::remove(dir.File("QLEAGUE.DAT"));
  clock.AdvanceSeconds(60);
  EXPECT_EQ(league::Exchange(clock, wait, Settings(), {.numberAbove = 20260316040002}).sequence,
            20260316040003u);
  clock.AdvanceSeconds(60);
  EXPECT_EQ(Exchange().sequence, 20260316040004u) << "kept from then on";
  // A number below the board's own changes nothing.
  EXPECT_EQ(league::Exchange(clock, wait, Settings(), {.numberAbove = 5}).sequence, 20260316040005u);
}

TEST_F(ExchangeTest, TheOutboundHoldsOnePacketAMonthAndNoneOfMonthsGone) {
  const std::string march = league::PacketFileName("1:1/1", kMarch);
  Exchange();
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 4, 80, 30}});
  clock.AdvanceSeconds(60);
  const league::ExchangeReport again = Exchange();
  EXPECT_EQ(again.written, march);
  EXPECT_EQ(testsupport::Names(dir.File("out")), std::set<std::string>{march});
  EXPECT_EQ(std::get<league::Packet>(league::ReadPacket(dir.Read("out/" + march))).standing.players,
            (std::vector<PlayerStanding>{{"Ann", 4, 80, 30}}));

  // April 2nd, and no round yet: the door's files still hold March.
  clock.Set({2026, 4, 2, 4, 0, 0, 0.0});
  EXPECT_EQ(Exchange().written, march);
  // The first round of April rolled the door's month over.
  testsupport::WriteDoorMonth(dir.path(), 4, {{"Ann", 1, 20, 20}});
  const std::string april = league::PacketFileName("1:1/1", {2026, 4});
  EXPECT_EQ(Exchange().written, april);
  EXPECT_EQ(testsupport::Names(dir.File("out")), (std::set<std::string>{march, april}));
  // In June nobody takes March or April any more.
  clock.Set({2026, 6, 1, 4, 0, 0, 0.0});
  testsupport::WriteDoorMonth(dir.path(), 6, {});
  Exchange();
  EXPECT_EQ(testsupport::Names(dir.File("out")),
            std::set<std::string>{league::PacketFileName("1:1/1", {2026, 6})});
}

// Two nodes of a board finish rounds at once: the exchange that waited for
// the other's writes the later packet, so it must hold the later standing.
TEST_F(ExchangeTest, AnExchangeThatWaitedForAnotherNodeSendsTheStandingAsItIsThen) {
  std::optional<platform::FileLock> otherNode(std::in_place, "QLEAGUE.LCK");
  const pid_t node = fork();
  if (node == 0) {
    otherNode.reset();  // the parent's lock is not the child's to hold
    // Really asleep while it waits; the board's clock stands still, so its
    // patience lasts until the other node lets go.
    platform::PollWait sleeping;
    try {
      league::Exchange(clock, sleeping, league::LoadSettings());
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  ASSERT_TRUE(testsupport::WaitUntilWaitingInPoll(node));
  // Meanwhile the other node's caller finished a round.
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 3, 60, 30}, {"Bea", 1, 45, 45}});
  otherNode.reset();
  int status = 0;
  waitpid(node, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string packet = dir.Read("out/" + league::PacketFileName("1:1/1", kMarch));
  EXPECT_EQ(std::get<league::Packet>(league::ReadPacket(packet)).standing.players,
            (std::vector<PlayerStanding>{{"Ann", 3, 60, 30}, {"Bea", 1, 45, 45}}));
}

TEST_F(ExchangeTest, PacketNamesAreEightDigitsAndQlxOneForEachBoardAndMonth) {
  const std::set<std::string> names = {
      league::PacketFileName("1:1/1", kMarch), league::PacketFileName("1:1/2", kMarch),
      league::PacketFileName("1:1/1", {2026, 4}), league::PacketFileName("1:1/1", {2027, 3})};
  EXPECT_EQ(names.size(), 4u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{8}\\.QLX"))) << name;
  }
  EXPECT_EQ(league::PacketFileName("1:1/1", kMarch), league::PacketFileName("1:1/1", kMarch));

  const struct {
    const char* name;
    bool packet;
  } cases[] = {{"1A2B3C4D.QLX", true}, {"1a2b3c4d.qlx", true},  {"1A2B3C4D.QLX.1", true},
               {"1A2B3C4D.QLX.12", true}, {".1A2B3C4D.QLX", false}, {"1A2B3C4D.QLX.", false},
               {"1A2B3C4D.QLX.a1", false}, {"QLX", false},       {".QLX", false},
               {"1A2B3C4D.QLY", false}, {"1A2B3C4D.QLX.tmp", false}};
  for (const auto& c : cases) EXPECT_EQ(league::IsPacketFileName(c.name), c.packet) << c.name;
}

TEST_F(ExchangeTest, APacketIsAttachedToEveryOtherMemberThroughTheMailersOutbound) {
  boards.push_back({"2:5/7.3", "Pointside"});
  const std::string outbound = dir.File("outb");
  std::filesystem::create_directory(outbound);
  Prepare("Attach = " + outbound + " 1\n");
  const league::ExchangeReport report = Exchange();
  const std::string line = std::filesystem::canonical(dir.File("out")).string() + "/" + report.written + "\r\n";
  EXPECT_EQ(dir.Read("outb/00010002.flo"), line);
  EXPECT_EQ(dir.Read("outb/00010003.flo"), line);
  EXPECT_EQ(dir.Read("outb.002/00050007.pnt/00000003.flo"), line);
  EXPECT_FALSE(dir.Exists("outb/00010001.flo")) << "a board sends nothing to itself";
  EXPECT_EQ(testsupport::Names(outbound),
            (std::set<std::string>{"00010002.flo", "00010003.flo"}));

  // Not sent yet: listed once. Sent (binkd marks the line "~"): listed again.
  // A session with 1:1/3 on: its flag stays up and its file waits.
  dir.Write("outb/00010002.flo", "~" + line);
  dir.Write("outb/00010003.bsy", "");
  const league::ExchangeReport busy = Exchange();
  EXPECT_EQ(dir.Read("outb/00010002.flo"), "~" + line + line);
  EXPECT_EQ(dir.Read("outb/00010003.flo"), line);
  EXPECT_EQ(dir.Read("outb.002/00050007.pnt/00000003.flo"), line);
  EXPECT_EQ(busy.busy, std::vector<std::string>{"1:1/3"});
  EXPECT_TRUE(dir.Exists("outb/00010003.bsy"));
  EXPECT_FALSE(dir.Exists("outb/00010002.bsy"));
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("not attached to 1:1/3"), std::string::npos);
}

// A busy flag holds the number of the process that raised it: one whose
// process has ended (killed in the middle of its work) is stale and goes,
// with a line in the log; one of a process that runs, or that names none,
// keeps its node busy.
TEST_F(ExchangeTest, ABusyFlagWhoseProcessHasEndedIsRemoved) {
  const std::string outbound = dir.File("outb");
  std::filesystem::create_directory(outbound);
  Prepare("Attach = " + outbound + " 1\n");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  dir.Write("outb/00010002.bsy", std::to_string(gone) + "\n");
  dir.Write("outb/00010003.bsy", std::to_string(getppid()) + "\n");  // runs: the test's parent

  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(report.busy, std::vector<std::string>{"1:1/3"});
  EXPECT_TRUE(dir.Exists("outb/00010002.flo"));
  EXPECT_FALSE(dir.Exists("outb/00010002.bsy"));
  EXPECT_EQ(dir.Read("outb/00010003.bsy"), std::to_string(getppid()) + "\n");
  ASSERT_EQ(LogLines().size(), 2u);
  EXPECT_NE(LogLines()[0].find(outbound + "/00010002.bsy: a busy flag left by process " +
                               std::to_string(gone) + ", which no longer runs: removed"),
            std::string::npos)
      << LogLines()[0];
  EXPECT_NE(LogLines()[1].find("not attached to 1:1/3"), std::string::npos);
}

TEST_F(ExchangeTest, FlowFilesListAPathOnceUntilItIsSent) {
  const std::string path = "/srv/qlexor/out/1A2B3C4D.QLX";
  EXPECT_TRUE(league::FlowListsFile(path + "\r\n", path));
  EXPECT_TRUE(league::FlowListsFile("/a/b.pkt\n^" + path + "\n", path));
  EXPECT_TRUE(league::FlowListsFile("#" + path, path));
  EXPECT_FALSE(league::FlowListsFile("~" + path + "\r\n", path));
  EXPECT_FALSE(league::FlowListsFile(path + ".1\n", path));
  EXPECT_FALSE(league::FlowListsFile("", path));
}

TEST_F(ExchangeTest, WithoutItsOwnSecretKeyTheBoardWritesNothing) {
  const std::string otherKey = boards[1].key.FileText();
  const struct {
    const char* name;
    std::function<void()> spoil;
    const char* words;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(dir.File("QLEAGUE.KEY")); }, "no secret key QLEAGUE.KEY"},
      {"open to others", [&] { chmod(dir.File("QLEAGUE.KEY").c_str(), 0644); },
       "may be read by others: chmod 600 QLEAGUE.KEY"},
      {"garbled", [&] { dir.Write("QLEAGUE.KEY", "a key\n"); }, "holds no key"},
      {"another board's", [&] { dir.Write("QLEAGUE.KEY", otherKey); }, "own packet is refused: bad signature"},
      {"no inbound", [&] { std::filesystem::remove(dir.File("in")); }, "directory in is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    c.spoil();
    try {
      Exchange();
      ADD_FAILURE() << "exchanged";
    } catch (const league::LeagueError& error) {
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
    }
    EXPECT_TRUE(!std::filesystem::exists(dir.File("out")) || testsupport::Names(dir.File("out")).empty());
    EXPECT_FALSE(dir.Exists("QLEAGUE.DAT"));
    EXPECT_FALSE(dir.Exists("QLEAGUE"));
  }
}

// A key path that names no file is said to be what it is: the sysop moves a
// directory away, and does not look for the mode of /dev/zero.
TEST_F(ExchangeTest, ASecretKeyPathThatIsNoFileIsCalledWhatItIs) {
  const std::string key = dir.File("QLEAGUE.KEY");
  const struct {
    const char* name;
    std::function<void()> make;
    const char* words;
  } cases[] = {
      {"a directory", [&] { std::filesystem::create_directory(key); },
       "the secret key QLEAGUE.KEY is a directory, not a key file"},
      {"a FIFO", [&] { mkfifo(key.c_str(), 0644); }, "the secret key QLEAGUE.KEY is a FIFO, not a key file"},
      {"a device", [&] { Prepare("SecretKey = /dev/zero\n"); },
       "the secret key /dev/zero is a device, not a key file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare();
    std::filesystem::remove_all(key);
    c.make();
    try {
      Exchange();
      ADD_FAILURE() << "exchanged";
    } catch (const league::LeagueError& error) {
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
    }
    EXPECT_TRUE(testsupport::Names(dir.File("out")).empty());
    std::filesystem::remove_all(key);
  }
}

// Two settings that name one directory, however they spell it: a packet
// written there would be taken back from the inbound at once and never
// reach another board. An outbound that is a file is named as such.
TEST_F(ExchangeTest, AnOutboundThatIsTheInboundOrNoDirectoryIsRefused) {
  std::filesystem::create_directory_symlink("in", dir.File("inbox"));
  const struct {
    std::string outbound;
    const char* words;
  } cases[] = {
      {"in/", "the inbound and the outbound are one directory"},
      {"./in", "the inbound and the outbound are one directory"},
      {"IN", "the inbound and the outbound are one directory"},
      {"out/../in", "the inbound and the outbound are one directory"},
      {"inbox", "the inbound and the outbound are one directory"},
      {dir.File("in"), "the inbound and the outbound are one directory"},
      {"QLEAGUE.CFG", "the league's directory QLEAGUE.CFG is a file, not a directory"},
      {"QLEAGUE.CFG/", "the league's directory QLEAGUE.CFG/ is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outbound);
    league::LeagueSettings settings = Settings();
    settings.outbound = c.outbound;
    try {
      league::Exchange(clock, wait, settings);
      ADD_FAILURE() << "exchanged";
    } catch (const league::LeagueError& error) {
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Inbound().empty());
    EXPECT_FALSE(dir.Exists("QLEAGUE.DAT"));
  }
}

TEST_F(ExchangeTest, ADamagedStateIsKeptAsideAndTheLeagueGoesOn) {
  dir.Write("QLEAGUE.DAT", "QLXSTAT\x1a cut short");
  Arrive(league::PacketFileName("1:1/2", kMarch), PacketOf(1, 5, {{"Bob", 2, 50, 30}}));
  EXPECT_EQ(Exchange().taken, 1);
  EXPECT_EQ(dir.Read("QLEAGUE.BAD"), "QLXSTAT\x1a cut short");
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("QLEAGUE.DAT is damaged: kept as QLEAGUE.BAD"), std::string::npos);
  EXPECT_NE(dir.Read("QLEAGUE").find("Bob"), std::string::npos);
}

// The rows of a bulletin's table: every average is at most its best round.
void ExpectNoAverageAboveTheBest(const std::string& bulletin) {
  const std::regex row("([0-9]+\\.[0-9][0-9]) +([0-9]+)\r");
  for (std::sregex_iterator it(bulletin.begin(), bulletin.end(), row), end; it != end; ++it) {
    EXPECT_LE(std::stod((*it)[1]), std::stod((*it)[2])) << it->str();
  }
}

// One byte changed inside the saved state: the file is kept aside with a
// line in the log, and the table is rebuilt from what is still sound, the
// damaged packet left out until its board sends again. Never a name or a
// figure the board did not send.
TEST_F(ExchangeTest, DamageInsideTheStateIsSeenAndTheTableRebuiltFromWhatIsSound) {
  Arrive(league::PacketFileName("1:1/2", kMarch), PacketOf(1, 5, {{"Bob", 2, 50, 30}}));
  Arrive(league::PacketFileName("1:1/3", kMarch), PacketOf(2, 5, {{"Cy", 1, 10, 10}}));
  Exchange();
  const std::string sound = dir.Read("QLEAGUE.DAT");
  const std::size_t bob = sound.find("Bob");
  ASSERT_NE(bob, std::string::npos);
  const struct {
    const char* name;
    std::size_t at;
    char value;
  } cases[] = {
      {"a letter of a name", bob + 1, 'X'},
      {"the low byte of the points (50 becomes 113)", bob + 3 + 4, 113},
      {"a name's length", bob - 1, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = sound;
    damaged[c.at] = c.value;
    dir.Write("QLEAGUE.DAT", damaged);
    std::filesystem::remove(dir.File("QLEAGUE.LOG"));
    clock.AdvanceSeconds(60);
    Exchange();
    EXPECT_EQ(dir.Read("QLEAGUE.BAD"), damaged);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("QLEAGUE.DAT is damaged: kept as QLEAGUE.BAD; the table is rebuilt "
                                 "from the 2 sound packets in it"),
              std::string::npos)
        << LogLines()[0];
    const std::string bulletin = dir.Read("QLEAGUE");
    EXPECT_NE(bulletin.find("Ann "), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("Cy "), std::string::npos) << bulletin;
    EXPECT_EQ(bulletin.find("Hillside"), std::string::npos) << bulletin;
    EXPECT_EQ(bulletin.find("BXb"), std::string::npos) << bulletin;
    ExpectNoAverageAboveTheBest(bulletin);
    // The state written again is sound: the next exchange says nothing.
    Exchange();
    EXPECT_EQ(LogLines().size(), 1u);
  }
}

TEST_F(ExchangeTest, TheBoardsMonthIsReadAsTheDoorFindsItsPlayers) {
  // The first record of a name is the player's (a later one of the same
  // name is never found by the door); players without a play stay out; a
  // best round above the total (a file mended by hand) is held to it.
  testsupport::WriteDoorMonth(dir.path(), 3,
                              {{"Ann", 3, 60, 30}, {"Ann", 9, 900, 100}, {"New", 0, 0, 0},
                               {"Odd", 2, 20, 50}});
  const league::BoardMonth board = league::ReadBoardMonth(clock);
  EXPECT_EQ(board.month, kMarch);
  EXPECT_EQ(board.players, (std::vector<PlayerStanding>{{"Ann", 3, 60, 30}, {"Odd", 2, 20, 20}}));
}

// The columns a bulletin line takes on a caller's screen: its characters
// less the colour codes.
std::size_t Columns(const std::string& line) {
  return std::regex_replace(line, std::regex("\x1b\\[[0-9;]*m"), "").size();
}

// A member's signed packet may say anything: figures no door writes are
// rejected with a line in the log, and the widest a door writes keep every
// bulletin line within the 79 columns of a caller's screen.
TEST_F(ExchangeTest, FiguresNoDoorWritesAreRejectedAndTheBulletinsKeepToTheirColumns) {
  boards[1].name = std::string(40, 'H');
  Prepare();
  std::vector<PlayerStanding> widest;
  for (char c = 'A'; c <= 'L'; ++c) widest.push_back({std::string(20, c), 999, 999u * 32767u, 32767});
  Arrive(league::PacketFileName("1:1/2", kMarch), PacketOf(1, 5, widest));
  Arrive("MOSTPLAY.QLX", PacketOf(2, 5, {{"Max", 4294967295u, 4294967295u, 1}}));
  Arrive("MOSTPNTS.QLX", PacketOf(2, 6, {{"Max", 2, 61, 30}}));

  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(report.taken, 1);
  EXPECT_EQ(report.rejected, 2);
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("in/MOSTPLAY.QLX rejected: malformed (player 1: 4294967295 plays, more "
                        "than a player's record holds (999))"),
            std::string::npos)
      << log[0];
  EXPECT_NE(log[1].find("in/MOSTPNTS.QLX rejected: malformed (player 1: more points than its "
                        "plays times its best round)"),
            std::string::npos)
      << log[1];
  for (const char* bulletin : {"QLEAGUEG", "QLEAGUE"}) {
    std::istringstream lines(dir.Read(bulletin));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_LE(Columns(line.substr(0, line.find('\r'))), 79u) << bulletin << ": " << line;
    }
    EXPECT_EQ(count, 22) << bulletin;
  }
  EXPECT_NE(dir.Read("QLEAGUE").find(std::string(20, 'A')), std::string::npos);
}

// The plays of a record stop at 999 while its points go on: the board sends
// no more points than its plays could have made.
TEST_F(ExchangeTest, AMonthBeyondWhatARecordCountsGoesOutAsFiguresItsPlaysCouldMake) {
  testsupport::WriteDoorMonth(dir.path(), 3, {{"Ann", 999, 200000, 180}, {"Bea", 2, 50, 0}});
  EXPECT_EQ(league::ReadBoardMonth(clock).players,
            (std::vector<PlayerStanding>{{"Ann", 999, 179820, 180}, {"Bea", 2, 0, 0}}));
  const league::ExchangeReport report = Exchange();
  EXPECT_EQ(std::get<league::Packet>(league::ReadPacket(dir.Read("out/" + report.written)))
                .standing.players[0],
            (PlayerStanding{"Ann", 999, 179820, 180}));
}

TEST(StampMonth, TheLatestMonthOfTheStampNotAfterNow) {
  const YearMonth now{2026, 3};
  EXPECT_EQ(league::StampMonth("03", now), (YearMonth{2026, 3}));
  EXPECT_EQ(league::StampMonth("02", now), (YearMonth{2026, 2}));
  EXPECT_EQ(league::StampMonth("12", now), (YearMonth{2025, 12}));
  EXPECT_EQ(league::StampMonth("04", now), (YearMonth{2025, 4}));
  EXPECT_EQ(league::StampMonth("", now), now);
  EXPECT_EQ(league::StampMonth("13", now), now);
}

}  // namespace
