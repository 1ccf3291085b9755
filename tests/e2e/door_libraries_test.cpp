// The libraries a running door carries. Curses serves only the sysop's
// terminal and libsodium only a league's signatures: a door a board starts
// with "/FD" (nobody sees its local screen) on a board in no league loads
// neither, and so spares their memory and their start; a door with the
// sysop's terminal loads curses, and its screen works.
#include <gtest/gtest.h>

#include <string>

#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;

// What a process has mapped (/proc/<pid>/maps).
std::string MapsOf(pid_t pid) { return testsupport::ReadFile("/proc/" + std::to_string(pid) + "/maps"); }

struct Door {
  const char* name;
  std::vector<std::string> arguments;
  DoorLine line;
  bool curses;  // the sysop's terminal shows the session
};

class DoorLibraries : public ::testing::TestWithParam<Door> {};

TEST_P(DoorLibraries, AreLoadedOnlyWhereTheyServe) {
  const Door& door = GetParam();
  testsupport::TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("DOOR.SYS", "COM1:\r\n33600\r\n8\r\n1\r\n33600\r\nY\r\nN\r\nN\r\nN\r\nAda Caller\r\n" +
                            std::string("Town\r\n\r\n\r\n\r\n10\r\n1\r\n\r\n\r\n60\r\nGR\r\n"));
  testsupport::DoorRun run({.directory = dir.path(), .arguments = door.arguments, .line = door.line});
  ASSERT_TRUE(testsupport::BoardReady(run)) << run.screen().Text() << run.Log();
  const std::string maps = MapsOf(run.pid());
  for (const char* curses : {"libncursesw.so", "libtinfo.so"}) {
    EXPECT_EQ(maps.find(curses) != std::string::npos, door.curses) << curses;
  }
  EXPECT_EQ(maps.find("libsodium.so"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, DoorLibraries,
    ::testing::Values(Door{"BoardsFD", {"QLEXOR.CFG", "/FD"}, DoorLine::kStandardCooked, false},
                      Door{"SysopsTerminal", {"LOCAL"}, DoorLine::kSysopTerminal, true}),
    [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });

}  // namespace
