// make install as a sysop runs it: the programs, the manual pages, the files
// a door directory starts from, the examples (Synchronet's installer file
// and the league's timed event among them) and the board recipes, each where
// qlexor --help and qlexor(6) send the sysop, in the places Debian's policy
// gives a game's files; and the examples name the program just installed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

TEST(Install, PutsEveryFileWhereTheHelpAndTheManualPageSendTheSysop) {
  testsupport::TempDir prefix;
  const std::string install = std::string("cmake --install '") + QL_BINARY_DIR + "' --prefix '" +
                              prefix.path() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  for (const char* file :
       {"games/qlexor", "games/qlconfig", "share/man/man6/qlexor.6", "share/man/man6/qlconfig.6",
        "share/doc/qlexor/boards.md", "share/doc/qlexor/league.md", "share/doc/qlexor/README.md",
        "share/doc/qlexor/copyright", "share/doc/qlexor/changelog", "share/qlexor/QLEXOR.Dic",
        "share/qlexor/QLEXOR.HLP", "share/doc/qlexor/examples/QLEXOR.CFG",
        "share/doc/qlexor/examples/install-xtrn.ini", "share/doc/qlexor/examples/qlexor-league.service",
        "share/doc/qlexor/examples/qlexor-league.timer", "share/doc/qlexor/examples/qlexor-league.cron"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.File(file))) << file;
  }
  const std::string help =
      testsupport::RunCommand("'" + prefix.File("games/qlexor") + "' --help").output;
  const std::string manual = platform::ReadWholeFile(prefix.File("share/man/man6/qlexor.6"));
  for (const char* place : {"share/doc/qlexor/boards.md", "docs/boards.md"}) {
    EXPECT_NE(help.find(place), std::string::npos) << place << "\n" << help;
    EXPECT_NE(manual.find(place), std::string::npos) << place;
  }
  EXPECT_NE(manual.find("share/doc/qlexor/examples/install\\-xtrn.ini"), std::string::npos);
  EXPECT_NE(manual.find("share/doc/qlexor/league.md"), std::string::npos);
}

// A board or systemd may not have games/ on its PATH: each example that
// starts the door names it by its full path, the path it was installed at
// under this prefix, and finds a program there.
TEST(Install, TheExamplesNameTheProgramInstalledWithThem) {
  testsupport::TempDir prefix;
  const std::string install = std::string("cmake --install '") + QL_BINARY_DIR + "' --prefix '" +
                              prefix.path() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const std::string program = prefix.File("games/qlexor");
  struct stat info {};
  ASSERT_EQ(stat(program.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXOTH);
  for (const char* example : {"install-xtrn.ini", "qlexor-league.service", "qlexor-league.cron"}) {
    const std::string text = testsupport::ReadFile(prefix.File("share/doc/qlexor/examples/") + example);
    int named = 0;
    for (std::size_t at = text.find("/games/qlexor"); at != std::string::npos;
         at = text.find("/games/qlexor", at + 1)) {
      const std::size_t start = text.find_last_of(" =\n", at) + 1;
      EXPECT_EQ(text.substr(start, at + 13 - start), program) << example;
      ++named;
    }
    EXPECT_GT(named, 0) << example << " starts no program";
  }
}

}  // namespace
