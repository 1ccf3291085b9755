// The door's command line: the DOS-style words a board gives, and the
// options of today's boards and sysops.
#include "game/door_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a C-style argv from the list: the program name, then each argument's buffer, then a
// closing null; argc counts all but the null, so {"--help"} gives 2. The vector is taken by value,
// so data() gives writable pointers that live until ParseDoorOptions returns.
game::DoorOptions Parse(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // A static char array, because argv wants a non-const char* and a string literal is const.
  static char program[] = "qlexor";
  argv.push_back(program);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return game::ParseDoorOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(DoorOptions, WordsAndOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string tail;
    bool help, version, telnet;
    game::Charset charset;
    std::string unknown;
    // Defaults to false, so every case but the last may leave it out.
    bool alias = false;
  };
  using game::Charset;
  const Case cases[] = {
      {"ABoardsCommandLine", {"qlexor.cfg", "/FD"}, "qlexor.cfg /FD", false, false, false, Charset::kCp437, ""},
      {"Help", {"--help"}, "", true, false, false, Charset::kCp437, ""},
      {"ShortHelp", {"-h"}, "", true, false, false, Charset::kCp437, ""},
      {"Version", {"--version"}, "", false, true, false, Charset::kCp437, ""},
      {"TelnetAndUtf8AnywhereOnTheLine", {"--telnet", "QLEXOR.CFG", "--utf8"}, "QLEXOR.CFG", false,
       false, true, Charset::kUtf8, ""},
      {"CharsetFoundOut", {"QLEXOR.CFG", "/FD", "--charset=auto"}, "QLEXOR.CFG /FD", false, false,
       false, Charset::kAuto, ""},
      {"UnknownOptionIsNamedNotTakenForAFile", {"--colour", "QLEXOR.CFG", "--x"}, "QLEXOR.CFG",
       false, false, false, Charset::kCp437, "--colour"},
      {"DosSwitchesStayWords", {"LOCAL", "/05"}, "LOCAL /05", false, false, false, Charset::kCp437, ""},
      {"HandleAsPlayersName", {"QLEXOR.CFG", "--alias", "/FD"}, "QLEXOR.CFG /FD", false, false,
       false, Charset::kCp437, "", true},
  };
  for (const Case& c : cases) {
    // Names the case in any failure that the checks below report.
    SCOPED_TRACE(c.name);
    const game::DoorOptions o = Parse(c.arguments);
    EXPECT_EQ(o.commandTail, c.tail);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.telnet, c.telnet);
    EXPECT_EQ(o.charset, c.charset);
    EXPECT_EQ(o.unknown, c.unknown);
    EXPECT_EQ(o.alias, c.alias);
  }
}

TEST(DoorOptions, TheUsageNamesEveryCommandLineKindAndOption) {
  const std::string usage = game::DoorUsage();
  // Each part need only appear somewhere in the usage text; their order is not checked.
  for (const char* part : {"qlexor QLEXOR.CFG /FD", "qlexor LOCAL", "qlexor NEW", "qlexor LEAGUE | JOIN", "qlexor CHECK", "qlexor WEB", "DOOR32.SYS",
                           "DORINFOx.DEF", "GTUSER.BBS", "--telnet", "--utf8", "--charset=auto",
                           "--help", "--version", "--alias", "GATEWERKS_COMn",
                           "share/doc/qlexor/boards.md", "docs/boards.md"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

// The kinds of drop files the door reads, as many to a line as an 80-column
// terminal shows, in the order boards most often write them.
TEST(DoorOptions, TheUsageListsTheDropFileKindsInLinesThatFitTheTerminal) {
  const std::string usage = game::DoorUsage();
  // The list of kinds must appear word for word: two-blank indents, its line breaks where shown
  // and an empty line after it.
  EXPECT_NE(usage.find("its name picks the kind:\n"
                       "  DOOR.SYS, DOOR32.SYS, PCBOARD.SYS, USERS.SYS, CALLINFO.BBS, DORINFOx.DEF,\n"
                       "  SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS\n"
                       "\n"),
            std::string::npos)
      << usage;
  // Walks the usage text from one line break to the next; 79 characters or fewer leaves each line
  // inside an 80-column terminal without wrapping.
  for (std::size_t at = 0; at < usage.size();) {
    const std::size_t end = usage.find('\n', at);
    EXPECT_LE(end - at, 79u) << usage.substr(at, end - at);
    at = end + 1;
  }
}

}  // namespace
