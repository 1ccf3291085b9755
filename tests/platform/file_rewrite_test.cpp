// Whole-file rewrites as a sysop's board meets them: names linked into the
// board's own directories, files the sysop made read-only, a disk that
// fills up, a door killed in the middle, a write that fails with an I/O
// error. Afterwards every file is whole (old or new), a link is still a
// link, and nothing is left behind that a later run does not clear.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_faults.h"
#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildLimits;
using testsupport::ErrorInChild;
using testsupport::ErrorOf;
using testsupport::Names;
using testsupport::TempDir;

using Names_ = std::set<std::string>;

// A door directory and a board directory beside it, the way a sysop links
// the bulletins into the board's own.
class LinkedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.File("Door"));
    fs::create_directories(dir.File("Board/Bull"));
  }
  bool IsLink(const std::string& name) const { return fs::is_symlink(dir.File(name)); }
  TempDir dir;
};

TEST_F(LinkedFiles, ARewriteThroughALinkReplacesTheFileItPointsTo) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name -> target as written
    std::string file;  // the file the chain ends at
  } cases[] = {
      {"relative target", {{"Door/QLEXOR", "../Board/Bull/BULL1"}}, "Board/Bull/BULL1"},
      {"absolute target", {{"Door/QLEXOR", "@/Board/Bull/BULL1"}}, "Board/Bull/BULL1"},
      {"chain of links",
       {{"Door/QLEXOR", "../Board/QLEXOR.LNK"}, {"Board/QLEXOR.LNK", "Bull/BULL1"}},
       "Board/Bull/BULL1"},
      {"link in the same directory", {{"Door/QLEXOR", "QLEXOR.TXT"}}, "Door/QLEXOR.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(c.file, "old bulletin");
    fs::permissions(dir.File(c.file), fs::perms(0640));
    for (const auto& [name, target] : c.links) {
      const std::string written = target[0] == '@' ? dir.path() + target.substr(1) : target;
      fs::create_symlink(written, dir.File(name));
    }
    platform::ReplaceFile(dir.File("DOOR/qlexor"), "new bulletin\r\n");
    for (const auto& [name, target] : c.links) EXPECT_TRUE(IsLink(name)) << name;
    EXPECT_EQ(dir.Read(c.file), "new bulletin\r\n");
    EXPECT_EQ(fs::status(dir.File(c.file)).permissions(), fs::perms(0640));
    // No temporary file stays beside the link or beside the file.
    std::set<std::string> expectedDoor{"QLEXOR"};
    if (c.file == "Door/QLEXOR.TXT") expectedDoor.insert("QLEXOR.TXT");
    EXPECT_EQ(Names(dir.File("Door")), expectedDoor);
    for (const auto& [name, target] : c.links) fs::remove(dir.File(name));
    fs::remove(dir.File(c.file));
  }
}

TEST_F(LinkedFiles, ALinkToAFileNotYetThereCreatesIt) {
  fs::create_symlink("../Board/Bull/BULL1", dir.File("Door/QLEXORG"));
  platform::ReplaceFile(dir.File("Door/QLEXORG"), "first");
  EXPECT_TRUE(IsLink("Door/QLEXORG"));
  EXPECT_EQ(dir.Read("Board/Bull/BULL1"), "first");
}

TEST_F(LinkedFiles, ALinkThatLoopsIsAnError) {
  fs::create_symlink("B", dir.File("Door/A"));
  fs::create_symlink("A", dir.File("Door/B"));
  EXPECT_NE(ErrorOf([&] { platform::ReplaceFile(dir.File("Door/A"), "x"); }), 0);
  EXPECT_TRUE(IsLink("Door/A"));
  EXPECT_TRUE(IsLink("Door/B"));
}

// ---------------------------------------------------------------------------
// Files the sysop made read-only

class ReadOnlyFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::OpenToEveryone(dir.path());
    dir.Write("QLEXOR", "the sysop's bulletin");
  }
  TempDir dir;
};

TEST_F(ReadOnlyFiles, AFileWithoutWritePermissionIsPermissionDeniedAndStaysAsItWas) {
  fs::permissions(dir.File("QLEXOR"), fs::perms(0444));
  const std::string path = dir.File("QLEXOR");
  EXPECT_EQ(ErrorInChild([&] { platform::ReplaceFile(path, "new"); }, {.unprivileged = true}), 70);
  EXPECT_EQ(dir.Read("QLEXOR"), "the sysop's bulletin");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
  EXPECT_EQ(Names(dir.path()), Names_{"QLEXOR"});
}

TEST_F(ReadOnlyFiles, AWritableFileKeepsItsModeWhoeverRewritesIt) {
  for (const fs::perms mode : {fs::perms(0666), fs::perms(0646), fs::perms(0622)}) {
    fs::permissions(dir.File("QLEXOR"), mode);
    const std::string path = dir.File("QLEXOR");
    EXPECT_EQ(ErrorInChild([&] { platform::ReplaceFile(path, "new"); }, {.unprivileged = true}),
              0);
    EXPECT_EQ(dir.Read("QLEXOR"), "new");
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
}

TEST_F(ReadOnlyFiles, ARewriteKeepsTheOwnerWhenItCan) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(chown(dir.File("QLEXOR").c_str(), 65534, 65534), 0);
  platform::ReplaceFile(dir.File("QLEXOR"), "new");
  struct stat info {};
  ASSERT_EQ(stat(dir.File("QLEXOR").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// ---------------------------------------------------------------------------
// Files replaced together (a round's lists and bulletins)

int writesToFail = 0;

// Fails the data write of the file of that number with an I/O error.
int FailTheWriteOfOneFile(platform::FileStep step) {
  return step == platform::FileStep::kWrite && --writesToFail == 0 ? EIO : 0;
}

class FilesReplacedTogether : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.File("Board"));
    for (const char* name : {"QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG"}) dir.Write(name, "old");
    dir.Write("Board/BULL1", "old");
    fs::create_symlink("Board/BULL1", dir.File("QLEXOR"));
  }
  void ReplaceAll() const {
    const std::string paths[] = {dir.File("QLEXOR.AVG"), dir.File("QLEXOR.TOT"),
                                 dir.File("QLEXORG"), dir.File("QLEXOR")};
    const platform::FileContent files[] = {{paths[0], "averages"}, {paths[1], "best scores"},
                                           {paths[2], "colour"}, {paths[3], "plain"}};
    platform::ReplaceFiles(files);
  }
  TempDir dir;
};

TEST_F(FilesReplacedTogether, EachTakesItsPlaceThroughItsLinks) {
  ReplaceAll();
  EXPECT_EQ(dir.Read("QLEXOR.AVG"), "averages");
  EXPECT_EQ(dir.Read("QLEXOR.TOT"), "best scores");
  EXPECT_EQ(dir.Read("QLEXORG"), "colour");
  EXPECT_TRUE(fs::is_symlink(dir.File("QLEXOR")));
  EXPECT_EQ(dir.Read("Board/BULL1"), "plain");
  EXPECT_EQ(Names(dir.path()), (Names_{"Board", "QLEXOR", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG"}));
  EXPECT_EQ(Names(dir.File("Board")), Names_{"BULL1"});
}

// Every new file is written before any takes its place: a write that fails
// leaves all of them as they were, the first ones written included, and
// nothing behind.
TEST_F(FilesReplacedTogether, AFailedWriteOfAnyOfThemLeavesAllAsTheyWere) {
  for (int failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE(failing);
    EXPECT_EQ(ErrorInChild([&] {
                writesToFail = failing;
                platform::testseam::SetFaultHook(FailTheWriteOfOneFile);
                ReplaceAll();
              }),
              57);
    for (const char* name : {"QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG", "Board/BULL1"}) {
      EXPECT_EQ(dir.Read(name), "old") << name;
    }
    EXPECT_EQ(Names(dir.path()), (Names_{"Board", "QLEXOR", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG"}));
    EXPECT_EQ(Names(dir.File("Board")), Names_{"BULL1"});
  }
}

}  // namespace
