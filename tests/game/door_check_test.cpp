// The check's findings as values: a GTUSER.BBS board named the DOS way, its
// caller on a serial line, read with the environment the test gives; the
// facts come in the order the door meets them, and a problem says whether
// it stops the door.
#include "game/door_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/inherited_descriptors.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace {

class DoorCheck : public ::testing::Test {
 protected:
  DoorCheck() : here(dir.path()) {
    dir.Write("QLEXOR.Dic", "CAT\r\nDOG\r\n");
    dir.Write("QLEXOR.HLP", "Help\r\n");
    // The nine-line form of a GTUSER.BBS board: port and node after the
    // session's lines.
    dir.Write("QLEXOR.CFG", "C:\\GT\\GTUSER.BBS\r\nBoard\r\nAda\r\nLovelace\r\n1\r\n2\r\n5\r\n0\r\n1\r\n");
    std::filesystem::create_directory(dir.File("gt"));
    dir.Write("gt/gtuser.bbs", "A Ada Caller 1234 38400 ANSI 03-13-24 60 45 12:00\r\n");
    setenv("GATEWERKS_COM1", line.slaveName().c_str(), 1);
  }
  ~DoorCheck() override { unsetenv("GATEWERKS_COM1"); }

  game::CheckReport Check(std::map<std::string, std::string> environment) {
    const auto lookup = [environment](std::string_view name) {
      const auto it = environment.find(std::string(name));
      return it == environment.end() ? std::string() : it->second;
    };
    return game::CheckDoor({.commandTail = "QLEXOR.CFG",
                            .clock = clock,
                            .environment = lookup,
                            .handedOver = handedOver});
  }
  // The text of the first fact of a topic; "" when there is none.
  static std::string FactOf(const game::CheckReport& report, const std::string& topic) {
    for (const game::CheckFact& fact : report.facts) {
      if (fact.topic == topic) return fact.text;
    }
    return "";
  }

  testsupport::TempDir dir;
  testsupport::ChangeDirectory here;
  testsupport::PtyPair line;
  platform::ManualClock clock{{2024, 3, 14, 12, 0, 0}};
  platform::InheritedDescriptors handedOver = platform::InheritedDescriptors::OpenNow();
};

TEST_F(DoorCheck, ABoardNamedTheDosWayWithItsDriveSet) {
  const game::CheckReport report = Check({{"GATEWERKS_DRIVE_C", dir.path()}});
  EXPECT_TRUE(report.SessionWouldStart());
  EXPECT_EQ(FactOf(report, "environment"), "GATEWERKS_DRIVE_C=" + dir.path());
  EXPECT_EQ(FactOf(report, "drop file"), dir.File("gt/gtuser.bbs"));
  EXPECT_EQ(FactOf(report, "drop file kind"), "GTUSER.BBS");
  EXPECT_EQ(FactOf(report, "drop file line ends"), "CR LF");
  EXPECT_EQ(FactOf(report, "player's name"),
            "\"Ada Caller\" (from the first and last name on its line) (this command line)");
  // The smaller allowance, 45, less no minute since the 12:00 logon.
  EXPECT_EQ(FactOf(report, "minutes left"),
            "45 (from its two allowances less the minutes since the logon)");
  EXPECT_EQ(FactOf(report, "caller's line"), "COM1, the device " + line.slaveName());
  // The game's lines come after the port and the node.
  EXPECT_EQ(FactOf(report, "plays per day"), "\"5\"");
  for (const game::CheckProblem& problem : report.problems) {
    EXPECT_FALSE(problem.stopsTheDoor) << problem.what;
  }
}

TEST_F(DoorCheck, ADriveLetterStandingForNothingIsSaidWithTheFileItMisses) {
  const game::CheckReport report = Check({});
  EXPECT_FALSE(report.SessionWouldStart());
  ASSERT_GE(report.problems.size(), 2u);
  const game::CheckProblem& drive = report.problems[0];
  EXPECT_EQ(drive.what, "GATEWERKS_DRIVE_C is not set: the drive letter is dropped from the DOS path");
  EXPECT_FALSE(drive.stopsTheDoor);
  const game::CheckProblem& missing = report.problems[1];
  EXPECT_EQ(missing.what.rfind("the drop file /GT/GTUSER.BBS is not there", 0), 0u) << missing.what;
  EXPECT_TRUE(missing.stopsTheDoor);
}

}  // namespace
