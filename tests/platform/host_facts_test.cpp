// What the host is like for a door, asked without changing anything: the
// kinds of descriptor a board hands over, and what stands where the door
// would write a file. (Permissions as an ordinary user are met end to end,
// where the check runs as the board's user.)
#include "platform/host_facts.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace {

using platform::DescriptorNature;
using platform::WriteAccess;
using platform::WriteWay;

TEST(HostFacts, DescriptorsAsTheBoardHandsThemOver) {
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int null = open("/dev/null", O_RDWR);
  testsupport::PtyPair pty;
  const int terminal = open(pty.slaveName().c_str(), O_RDWR | O_NOCTTY);
  struct Case {
    int fd;
    DescriptorNature nature;
    std::string name;
  };
  const Case cases[] = {
      {sockets[0], DescriptorNature::kSocket, ""},
      {pipeEnds[0], DescriptorNature::kPipe, ""},
      {null, DescriptorNature::kDevice, "/dev/null"},
      {terminal, DescriptorNature::kTerminal, pty.slaveName()},
  };
  for (const Case& c : cases) {
    const platform::DescriptorFacts facts = platform::DescribeDescriptor(c.fd);
    EXPECT_EQ(facts.nature, c.nature) << c.fd;
    if (!c.name.empty()) EXPECT_EQ(facts.name, c.name);
  }
  for (const int fd : {sockets[0], sockets[1], pipeEnds[0], pipeEnds[1], null, terminal}) close(fd);
  EXPECT_EQ(platform::DescribeDescriptor(null).nature, DescriptorNature::kClosed);
}

TEST(HostFacts, WhatStandsWhereTheDoorWritesAFile) {
  testsupport::TempDir dir;
  testsupport::ChangeDirectory here(dir.path());
  dir.Write("qlexor.usr", "players");
  std::filesystem::create_directory(dir.File("QLEXOR.HI"));
  dir.Write("QLEXOR", "#!/bin/sh\n");
  chmod(dir.File("QLEXOR").c_str(), 0755);
  dir.Write("target", "x");
  std::filesystem::create_symlink("target", dir.File("QLEXORG"));
  struct Case {
    const char* name;
    WriteAccess access;
  };
  const Case cases[] = {
      {"QLEXOR.USR", WriteAccess::kMayWrite},         // found whatever its case
      {"QLEXOR.TOT", WriteAccess::kMayWrite},         // not there yet
      {"QLEXORG", WriteAccess::kMayWrite},            // a link to a file
      {"QLEXOR.HI", WriteAccess::kNotAFile},
      {"QLEXOR", WriteAccess::kProgramInTheWay},
      {"missing/QLEXOR.AVG", WriteAccess::kNoDirectory},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WriteAccessOf(c.name, WriteWay::kReplaced), c.access) << c.name;
  }
}

TEST(HostFacts, ALockIsSeenHeldOnlyWhileAnotherHoldsIt) {
  testsupport::TempDir dir;
  const std::string lock = dir.File("QLEXOR.LCK");
  EXPECT_FALSE(platform::LockHeldElsewhere(lock));  // not there
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  EXPECT_FALSE(platform::LockHeldElsewhere(lock));
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);
  EXPECT_TRUE(platform::LockHeldElsewhere(lock));
  close(fd);
  EXPECT_FALSE(platform::LockHeldElsewhere(lock));
}

}  // namespace
