// Both programs' command lines as a sysop types them: --help and --version
// answered before any file is made or read, an unknown option named, and
// the door started by hand without a configuration showing its error screen
// and then how to start it.
#include <gtest/gtest.h>

#include <string>

#include "support/door_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* says;  // a piece of what it prints
};

class OptionsAnswered : public ::testing::TestWithParam<Case> {};

TEST_P(OptionsAnswered, BeforeAnythingIsMadeOrRead) {
  testsupport::TempDir dir;
  // A configuration that would be read if the option were taken for a file.
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
  DoorRun run({.directory = dir.path(),
               .arguments = GetParam().arguments,
               .line = DoorLine::kStandardSocket,
               .program = GetParam().program});
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_NE((run.bytes() + run.Log()).find(GetParam().says), std::string::npos)
      << run.bytes() << run.Log();
  for (const char* made : {"QLEXOR.HI", "QLEXOR.USR", "GWERKS.ERR"}) {
    EXPECT_FALSE(dir.Exists(made)) << made;
  }
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "DOOR.SYS\r\nBoard\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OptionsAnswered,
    ::testing::Values(
        Case{"DoorHelp", "qlexor", {"--help"}, "Usage: qlexor CONFIG"},
        Case{"DoorShortHelp", "qlexor", {"-h"}, "--charset=auto"},
        Case{"DoorVersion", "qlexor", {"--version"}, "qlexor (Q-Lexor) 1.4"},
        Case{"DoorUnknownOption", "qlexor", {"QLEXOR.CFG", "--colour"},
             "qlexor: unknown option \"--colour\""},
        Case{"EditorHelp", "qlconfig", {"--help"}, "Usage: qlconfig FILE"},
        Case{"EditorVersion", "qlconfig", {"--version"}, "qlconfig (Q-Lexor) 1.4"},
        Case{"EditorUnknownOption", "qlconfig", {"--x", "QLEXOR.CFG"},
             "qlconfig: unknown option \"--x\""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Started by hand with nothing after its name: the error screen, then, once
// the terminal is given back, how to start it.
TEST(DoorWithoutConfiguration, ShowsItsErrorScreenThenTheUsage) {
  testsupport::TempDir dir;
  DoorRun run({.directory = dir.path(), .arguments = {}, .line = DoorLine::kSysopTerminal});
  ASSERT_TRUE(run.WaitFor([&] {
    return run.screen().Text().find("No Configuration file has been specified!") != std::string::npos;
  })) << run.screen().Text();
  EXPECT_EQ(run.Exit(), 0);
  const std::string& bytes = run.bytes();
  const std::size_t error = bytes.find("No Configuration file has been specified!");
  const std::size_t usage = bytes.rfind("Usage: qlexor CONFIG");
  ASSERT_NE(usage, std::string::npos) << bytes;
  EXPECT_LT(error, usage);
  EXPECT_NE(run.screen().Text().find("qlexor QLEXOR.CFG /FD"), std::string::npos)
      << run.screen().Text();
}

}  // namespace
