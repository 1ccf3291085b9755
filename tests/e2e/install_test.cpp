// make install as a sysop runs it: the programs, the manual pages, the
// example files a door directory starts from (Synchronet's installer file
// among them) and the board recipes, each where qlexor --help and qlexor(1)
// send the sysop.
#include <gtest/gtest.h>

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
       {"bin/qlexor", "bin/qlconfig", "share/man/man1/qlexor.1", "share/man/man1/qlconfig.1",
        "share/doc/qlexor/boards.md", "share/doc/qlexor/league.md", "share/qlexor/QLEXOR.CFG",
        "share/qlexor/QLEXOR.Dic",
        "share/qlexor/QLEXOR.HLP", "share/qlexor/install-xtrn.ini"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.File(file))) << file;
  }
  const std::string help =
      testsupport::RunCommand("'" + prefix.File("bin/qlexor") + "' --help").output;
  const std::string manual = platform::ReadWholeFile(prefix.File("share/man/man1/qlexor.1"));
  for (const char* place : {"share/doc/qlexor/boards.md", "docs/boards.md"}) {
    EXPECT_NE(help.find(place), std::string::npos) << place << "\n" << help;
    EXPECT_NE(manual.find(place), std::string::npos) << place;
  }
  EXPECT_NE(manual.find("share/qlexor/install\\-xtrn.ini"), std::string::npos);
  EXPECT_NE(manual.find("share/doc/qlexor/league.md"), std::string::npos);
}

}  // namespace
