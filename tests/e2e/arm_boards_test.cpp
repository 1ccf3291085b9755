// The programs built for the ARM boards (Raspberry Pi OS and the like:
// Debian's arm64 and armhf), run here under qemu's user-mode emulation with
// the libraries of their own architecture: each tells its version, and the
// door serves one whole caller, from a DOOR32.SYS on a pseudo-terminal to
// the drop file written back. `make test` cross-builds them into
// build-<arch> (`make programs ARCH=<arch>`) before it runs the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

struct ArmBoard {
  const char* arch;     // Debian's name
  const char* qemu;     // the emulator of its processor
  const char* gnuType;  // where multiarch keeps its libraries
  const char* machine;  // the machine its programs are made for, as readelf names it
  const char* cpu;      // the processor of the oldest Raspberry Pi it serves
};

std::string Build(const ArmBoard& b) { return std::string(QL_FOREIGN_BUILD_PREFIX) + b.arch; }

class ArmBoards : public ::testing::TestWithParam<ArmBoard> {
 protected:
  void SetUp() override {
    const ArmBoard& b = GetParam();
    ASSERT_TRUE(std::filesystem::exists(Build(b) + "/qlexor"))
        << "no " << b.arch << " build in " << Build(b) << ": make test (or make programs ARCH=" << b.arch
        << ") makes it";
    const testsupport::CommandResult found = RunCommand(std::string("command -v ") + b.qemu);
    ASSERT_EQ(found.exitCode, 0) << b.qemu << " is missing: make test installs qemu-user-static";
    qemu = found.output.substr(0, found.output.find('\n'));
  }
  // qemu and its options, on the processor of the oldest board the
  // architecture serves. A fake clock (faketime's library, which the tests
  // preload) is the one built for the program's architecture: the emulated
  // loader cannot load this machine's.
  std::vector<std::string> Launcher() const {
    const ArmBoard& b = GetParam();
    return {qemu, "-cpu", b.cpu, "-E",
            std::string("LD_PRELOAD=/usr/lib/") + b.gnuType + "/faketime/libfaketime.so.1"};
  }

  std::string qemu;
  testsupport::TempDir dir;
};

TEST_P(ArmBoards, ProgramsAreMadeForTheArchitectureAndTellTheirVersion) {
  const ArmBoard& b = GetParam();
  for (const char* program : {"qlexor", "qlconfig"}) {
    const std::string path = Build(b) + "/" + program;
    const testsupport::CommandResult header = RunCommand("readelf -h " + ShellQuoted(path));
    EXPECT_NE(header.output.find(b.machine), std::string::npos) << program << "\n" << header.output;
    const testsupport::CommandResult version =
        RunCommand(ShellQuoted(qemu) + " -cpu " + b.cpu + " " + ShellQuoted(path) + " --version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output, std::string(program) + " (Q-Lexor) 1.4\n");
  }
}

// DOOR32.SYS lines 1 and 2 say standard I/O, where the board's
// pseudo-terminal is; the caller has 60 minutes. The board names it in
// small letters, as most do, so the door looks for it through the
// directory's entries.
const std::string kDoor32Sys =
    "2\r\n0\r\n38400\r\nA Pi Board\r\n12\r\nAda Caller\r\nada\r\n30\r\n60\r\n1\r\n1\r\n";

TEST_P(ArmBoards, TheDoorServesOneWholeSessionAndGivesTheDropFileBack) {
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
  dir.Write("door32.sys", kDoor32Sys);
  DoorRun door({.directory = dir.path(),
                .arguments = {"QLEXOR.CFG", "/FD"},
                .line = DoorLine::kStandardCooked,
                .fakeTime = "2024-03-14 12:00:00",
                .movableClock = true,
                .program = Build(GetParam()) + "/qlexor",
                .launcher = Launcher()});
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
  EXPECT_NE(door.screen().RowText(2).find("Q-Lexor v1.4"), std::string::npos) << door.screen().Text();

  const std::string letters = testsupport::PlayRound(door);
  ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
  door.Press("x");
  ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text();
  // Two and a half minutes into the call: two whole minutes used.
  door.StopClockAt("2024-03-14 12:02:30");
  door.Press("Q");
  ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
  door.Press("\r");
  EXPECT_EQ(door.Exit(std::chrono::seconds(60)), 0) << door.Log();
  EXPECT_NE(door.bytes().find("Thank you for using"), std::string::npos);

  // The drop file back: the minutes left, 60 less the two used; every other
  // line as the board wrote it.
  std::string back = kDoor32Sys;
  back.replace(back.find("\r\n60\r\n") + 2, 2, "58");
  EXPECT_EQ(dir.Read("door32.sys"), back);
  // The round counted under the caller's name, worth what the letters dealt
  // are worth: one play today, the best round and the month's points that
  // round's total.
  const int total = testsupport::RoundTotal(letters, testsupport::ExampleDictionary());
  EXPECT_EQ(dir.Read("QLEXOR.USR"), testsupport::StoredPlayer("Ada Caller", total, 1, total))
      << letters;
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
}

INSTANTIATE_TEST_SUITE_P(
    Architectures, ArmBoards,
    // The Raspberry Pi 3 (Cortex-A53) is the first with 64 bits, the Pi 2
    // (Cortex-A7) the first that Debian's armhf (ARMv7) serves.
    ::testing::Values(
        ArmBoard{"arm64", "qemu-aarch64-static", "aarch64-linux-gnu", "AArch64", "cortex-a53"},
        ArmBoard{"armhf", "qemu-arm-static", "arm-linux-gnueabihf", "ARM", "cortex-a7"}),
    [](const ::testing::TestParamInfo<ArmBoard>& info) { return std::string(info.param.arch); });

}  // namespace
