// The league's timed event as the examples hand it to a sysop, installed by
// make install: the systemd service and timer, checked by systemd's own
// reader of units, and the line for /etc/cron.d, run as cron runs it (the
// door directory changed to the board's, as its comment says), with a
// stand-in for logger that keeps what it is given.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::WriteFile;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " is not in\n" << text;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class TimedEvent : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string install = std::string("cmake --install '") + QL_BINARY_DIR + "' --prefix '" +
                                prefix.path() + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
  }
  std::string Example(const std::string& name) const {
    return ReadFile(prefix.File("share/doc/qlexor/examples/" + name));
  }

  testsupport::TempDir prefix;
  testsupport::TempDir work;
};

// ---- The systemd units.

// systemd-analyze's verdict on a service and a timer written into `dir`
// under the examples' names; the manual page they name is looked up among
// the installed ones.
testsupport::CommandResult Verify(const std::string& dir, const std::string& manuals,
                                  const std::string& service, const std::string& timer) {
  WriteFile(dir + "/qlexor-league.service", service);
  WriteFile(dir + "/qlexor-league.timer", timer);
  return RunCommand("MANPATH=" + ShellQuoted(manuals) + " systemd-analyze verify " +
                    ShellQuoted(dir + "/qlexor-league.service") + " " + ShellQuoted(dir + "/qlexor-league.timer") +
                    " 2>&1");
}

struct UnitCase {
  const char* name;
  std::function<std::string(const std::string&)> service;  // the installed service, changed
  std::function<std::string(const std::string&)> timer;
  bool accepted;
};

class Units : public TimedEvent, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(Units, SystemdAnalyzeJudgesThem) {
  if (RunCommand("command -v systemd-analyze").exitCode != 0) {
    GTEST_SKIP() << "systemd-analyze is missing (Debian's systemd package; make test installs it)";
  }
  // Where systemd-analyze cannot work (no systemd here at all), a unit that
  // is surely right fails too: nothing can be learnt then.
  fs::create_directory(work.File("control"));
  const testsupport::CommandResult control =
      Verify(work.File("control"), prefix.File("share/man"),
             "[Service]\nType=oneshot\nExecStart=/bin/true\n", "[Timer]\nOnCalendar=daily\n");
  if (control.exitCode != 0) GTEST_SKIP() << "systemd-analyze cannot verify units here: " << control.output;

  const UnitCase& c = GetParam();
  const testsupport::CommandResult verdict =
      Verify(work.path(), prefix.File("share/man"), c.service(Example("qlexor-league.service")),
             c.timer(Example("qlexor-league.timer")));
  EXPECT_EQ(verdict.exitCode == 0, c.accepted) << verdict.output;
  if (c.accepted) {
    EXPECT_EQ(verdict.output, "");
  }
}

const auto kAsInstalled = [](const std::string& text) { return text; };

INSTANTIATE_TEST_SUITE_P(
    Examples, Units,
    ::testing::Values(
        UnitCase{"AsInstalled", kAsInstalled, kAsInstalled, true},
        // The same check sees a fault in either file.
        UnitCase{"ACalendarSystemdCannotRead", kAsInstalled,
                 [](const std::string& timer) { return Replaced(timer, "*:0/5", "*:0/5x"); }, false},
        UnitCase{"AProgramThatIsNotThere", [](const std::string& service) {
                   return Replaced(service, "/games/qlexor LEAGUE", "/games/qlexr LEAGUE");
                 }, kAsInstalled, false}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST_F(TimedEvent, TheServiceRunsTheExchangeInTheDoorDirectoryAsTheBoardsUser) {
  const std::string service = Example("qlexor-league.service");
  for (const char* setting :
       {"Type=oneshot", "User=bbs", "WorkingDirectory=/home/bbs/doors/qlexor", "Nice=10"}) {
    EXPECT_NE(service.find(std::string("\n") + setting + "\n"), std::string::npos) << setting;
  }
  EXPECT_NE(service.find("\nExecStart=" + prefix.File("games/qlexor") + " LEAGUE\n"), std::string::npos)
      << service;
  EXPECT_NE(Example("qlexor-league.timer").find("\nWantedBy=timers.target\n"), std::string::npos);
}

// ---- The line for /etc/cron.d.

struct CronLine {
  std::vector<std::string> schedule;  // the five time fields
  std::string user;
  std::string command;
};

// The one line of a cron.d file that runs something: no comment, no
// variable's setting.
CronLine ReadCronLine(const std::string& file) {
  std::istringstream lines(file);
  std::vector<CronLine> found;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || std::regex_match(line, std::regex("[A-Z_]+=.*"))) continue;
    std::istringstream words(line);
    CronLine cron;
    cron.schedule.resize(5);
    for (std::string& field : cron.schedule) words >> field;
    words >> cron.user;
    std::getline(words >> std::ws, cron.command);
    found.push_back(cron);
  }
  EXPECT_EQ(found.size(), 1u) << file;
  return found.empty() ? CronLine{} : found.front();
}

class CronEvent : public TimedEvent {
 protected:
  void SetUp() override {
    TimedEvent::SetUp();
    fs::create_directories(door());
    fs::create_directories(work.File("bin"));
    // logger as a stand-in: what it was given and what it read.
    WriteFile(work.File("bin/logger"), "#!/bin/sh\necho \"$*\" >>'" + work.File("logger.args") +
                                           "'\ncat >>'" + work.File("logger.input") + "'\n");
    chmod(work.File("bin/logger").c_str(), 0755);
  }
  std::string door() const { return work.File("door"); }

  // The line's command, as cron runs it with the file's shell, in the door
  // directory the sysop wrote into it.
  int RunLine(const CronLine& line) {
    const std::string command = Replaced(line.command, "/home/bbs/doors/qlexor", door());
    return RunCommand("env -i PATH=" + ShellQuoted(work.File("bin") + ":/usr/bin:/bin") + " /bin/sh -c " +
                      ShellQuoted(command) + " 2>&1")
        .exitCode;
  }
};

TEST_F(CronEvent, EveryFiveMinutesAsTheBoardsUserWithTheInstalledProgram) {
  const std::string file = Example("qlexor-league.cron");
  EXPECT_NE(file.find("\nSHELL=/bin/sh\n"), std::string::npos);
  const CronLine line = ReadCronLine(file);
  EXPECT_EQ(line.schedule, (std::vector<std::string>{"*/5", "*", "*", "*", "*"}));
  EXPECT_EQ(line.user, "bbs");
  EXPECT_NE(line.command.find(prefix.File("games/qlexor") + " LEAGUE"), std::string::npos)
      << line.command;
  EXPECT_EQ(RunCommand("sh -n -c " + ShellQuoted(line.command)).exitCode, 0) << line.command;
}

TEST_F(CronEvent, AFailedExchangeLeavesItsReasonInTheSystemLog) {
  // A door directory with no league: qlexor LEAGUE says why and exits 1.
  RunLine(ReadCronLine(Example("qlexor-league.cron")));
  EXPECT_EQ(ReadFile(work.File("logger.args")), "-p user.err -t qlexor-league\n");
  EXPECT_NE(ReadFile(work.File("logger.input")).find("QLEAGUE.CFG is missing"), std::string::npos)
      << ReadFile(work.File("logger.input"));
}

TEST_F(CronEvent, AnExchangeThatWorksLogsNothing) {
  // A league of this one board: its key, its settings, its outbound.
  fs::create_directories(door() + "/in");
  fs::create_directories(door() + "/out");
  WriteFile(door() + "/QLEXOR.CFG", ReadFile(std::string(QL_SOURCE_DIR) + "/examples/QLEXOR.CFG"));
  WriteFile(door() + "/QLEAGUE.CFG", "Board = 1:1/1\n");
  const testsupport::CommandResult join =
      RunCommand("cd " + ShellQuoted(door()) + " && " + ShellQuoted(prefix.File("games/qlexor")) + " JOIN");
  ASSERT_EQ(join.exitCode, 0) << join.output;
  std::smatch member;
  ASSERT_TRUE(std::regex_search(join.output, member, std::regex("Member = [^\n]*\n"))) << join.output;
  WriteFile(door() + "/QLEAGUE.CFG",
            "League = One Board\nBoard = 1:1/1\nInbound = in\nOutbound = out\n" + member.str());

  RunLine(ReadCronLine(Example("qlexor-league.cron")));
  EXPECT_EQ(ReadFile(work.File("logger.input")), "");
  // The exchange ran: the board's packet of the month is in its outbound.
  std::vector<std::string> packets;
  for (const auto& entry : fs::directory_iterator(door() + "/out")) {
    packets.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(std::regex_match(packets.front(), std::regex("[0-9A-F]{8}\\.QLX"))) << packets.front();
}

}  // namespace
