// A door that must wait for another node: the game's files are locked by a
// node that does not let go, and the board hangs the caller up meanwhile.
// The door ends at once through its carrier-loss exit (the board gets its
// drop file back) instead of hanging on the lock.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dropfiles/text_drop_file.h"
#include "platform/files.h"
#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;

// Another node's hold on the lock of the game's files.
class OtherNodesLock {
 public:
  explicit OtherNodesLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0666)) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &whole) == 0;
  }
  ~OtherNodesLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

TEST(LockWait, AHangUpWhileTheDoorWaitsForAnotherNodeEndsItInOrder) {
  for (const int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.File("node1"));
    testsupport::PrepareDoorDirectory(dir.path(), dir.File("node1/DOOR.SYS"));
    const std::string sample = platform::ReadWholeFile(
        std::string(QL_DROPFILE_SAMPLES) + "/DOOR.SYS/DOCEXAMPLE-gap-doorsys-spec-52line.sys");
    dir.Write("node1/DOOR.SYS", sample);
    DoorRun door({.directory = dir.path(),
                  .arguments = {"QLEXOR.CFG", "/FD"},
                  .line = DoorLine::kStandardSocket,
                  .fakeTime = "2024-03-14 12:00:00"});
    ASSERT_TRUE(testsupport::BoardReady(door)) << door.Log();

    // Another node takes the lock while the caller plays; the round's end
    // has to wait for it.
    OtherNodesLock other(dir.File("QLEXOR.LCK"));
    ASSERT_TRUE(other.held());
    testsupport::PlayRound(door);
    ASSERT_TRUE(testsupport::WaitUntilWaitingInFcntl(door.pid())) << door.screen().Text();

    std::filesystem::remove(dir.File("node1/DOOR.SYS"));
    door.Signal(signal);
    EXPECT_EQ(door.Exit(std::chrono::seconds(5)), 0) << "the door still waits for the lock";
    EXPECT_EQ(dropfiles::DropFileLines::FromText(dir.Read("node1/DOOR.SYS")).lines().size(), 52u)
        << "the board's file is written back";
    EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
    EXPECT_EQ(door.bytes().find("Thank you for using"), std::string::npos) << "no farewell";
  }
}

}  // namespace
