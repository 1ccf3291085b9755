// The descriptors a program was started with, told apart from the ones it
// opens itself. A board hands a door its caller's connection as a
// descriptor number in a drop file; the number means the board's socket or
// terminal only when the door found it open, and of that kind, before it
// opened anything of its own (its console's terminal, its files), which
// would otherwise take the free numbers the board left.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// What a handed-over descriptor is. Only a connected stream socket or a
// terminal carries a caller; the other sockets are told apart so that the
// sysop learns what his board handed over.
enum class DescriptorKind {
  kNotHandedOver,
  kSocket,             // a connected stream socket
  kTerminal,
  kListeningSocket,    // a socket that waits for connections
  kUnconnectedSocket,  // a stream socket with no connection
  kDatagramSocket,     // a socket of messages (UDP, say), not a stream
  kOther,              // a file, a pipe, a device, a directory
};

// Why a handed-over descriptor of this kind carries no caller, as words
// that follow its name (" is a listening socket, not a connection");
// nullptr when it does (a connected stream socket, a terminal).
const char* WhyNoCaller(DescriptorKind kind);

class InheritedDescriptors {
 public:
  // The descriptors open in this process now, each with its kind. main()
  // takes this first, before the program opens anything.
  static InheritedDescriptors OpenNow();

  // What `fd` was when noted; kNotHandedOver when it was not open then or
  // is no longer that same file.
  DescriptorKind KindOf(int fd) const;

 private:
  struct Noted {
    int fd;
    DescriptorKind kind;
    std::uint64_t device;
    std::uint64_t inode;
  };
  void Note(int fd);
  std::vector<Noted> noted_;
};

}  // namespace platform
