// The descriptors a program was started with: real sockets, pipes,
// pseudo-terminals and files, noted and then looked up by number, with the
// kernel's list of descriptors and (in a child without /proc) without it.
#include "platform/inherited_descriptors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

sockaddr_in Loopback() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Descriptors of every kind, open before the note is taken; the sockets a
// board may hand over by mistake among them.
class Handed : public ::testing::Test {
 protected:
  Handed() {
    socketpair(AF_UNIX, SOCK_STREAM, 0, sockets);
    pipe(pipeEnds);
    terminal = pty.OpenSlave();
    temp.Write("file", "x");
    file = open(temp.File("file").c_str(), O_RDONLY);
    sockaddr_in address = Loopback();
    socklen_t length = sizeof address;
    listening = socket(AF_INET, SOCK_STREAM, 0);
    bind(listening, reinterpret_cast<sockaddr*>(&address), length);
    listen(listening, 1);
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    tcpCaller = socket(AF_INET, SOCK_STREAM, 0);
    connect(tcpCaller, reinterpret_cast<sockaddr*>(&address), length);
    tcpDoor = accept(listening, nullptr, nullptr);
    unconnected = socket(AF_INET, SOCK_STREAM, 0);
    datagram = socket(AF_INET, SOCK_DGRAM, 0);
  }
  ~Handed() override {
    for (int fd : {sockets[0], sockets[1], pipeEnds[0], pipeEnds[1], terminal, file, listening,
                   tcpCaller, tcpDoor, unconnected, datagram}) {
      close(fd);
    }
  }
  int sockets[2] = {-1, -1};
  int pipeEnds[2] = {-1, -1};
  testsupport::PtyPair pty;
  int terminal = -1;
  testsupport::TempDir temp;
  int file = -1;
  int listening = -1;
  int tcpCaller = -1;
  int tcpDoor = -1;
  int unconnected = -1;
  int datagram = -1;
};

TEST_F(Handed, EachDescriptorHasTheKindItHadWhenNoted) {
  const InheritedDescriptors noted = InheritedDescriptors::OpenNow();
  const int later = dup(sockets[1]);  // opened after the note
  struct Case {
    const char* name;
    int fd;
    DescriptorKind kind;
  };
  const Case cases[] = {
      {"socket", sockets[1], DescriptorKind::kSocket},
      {"TCP connection", tcpDoor, DescriptorKind::kSocket},
      {"listening TCP socket", listening, DescriptorKind::kListeningSocket},
      {"unconnected TCP socket", unconnected, DescriptorKind::kUnconnectedSocket},
      {"UDP socket", datagram, DescriptorKind::kDatagramSocket},
      {"pseudo-terminal", terminal, DescriptorKind::kTerminal},
      {"pipe", pipeEnds[0], DescriptorKind::kOther},
      {"regular file", file, DescriptorKind::kOther},
      {"opened after the note", later, DescriptorKind::kNotHandedOver},
      {"never open", 900, DescriptorKind::kNotHandedOver},
      {"negative", -1, DescriptorKind::kNotHandedOver},
  };
  for (const Case& c : cases) EXPECT_EQ(noted.KindOf(c.fd), c.kind) << c.name;
  close(later);
}

// A handed-over number the program closed, then took for a file of its
// own, is not the board's connection any more.
TEST_F(Handed, ANumberReusedForAnotherFileIsNotHandedOver) {
  const InheritedDescriptors noted = InheritedDescriptors::OpenNow();
  const int number = sockets[1];
  close(number);
  const int reused = open(temp.File("file").c_str(), O_RDONLY);
  ASSERT_EQ(reused, number);
  EXPECT_EQ(noted.KindOf(number), DescriptorKind::kNotHandedOver);
}

// Runs `body` in a child whose /proc is an empty file system, as in a
// board's chroot; its exit status, or -1 when such a child cannot be made
// (the tests do not run with the right to mount).
int WithoutProc(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
      _exit(100);
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
  return WEXITSTATUS(status);
}

TEST_F(Handed, WithoutProcTheNumbersAreTriedOneByOne) {
  const int status = WithoutProc([&] {
    if (access("/proc/self/fd", F_OK) == 0) return false;
    const InheritedDescriptors noted = InheritedDescriptors::OpenNow();
    return noted.KindOf(sockets[1]) == DescriptorKind::kSocket &&
           noted.KindOf(terminal) == DescriptorKind::kTerminal &&
           noted.KindOf(file) == DescriptorKind::kOther &&
           noted.KindOf(900) == DescriptorKind::kNotHandedOver;
  });
  if (status < 0) GTEST_SKIP() << "no right to mount a file system over /proc";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace platform
