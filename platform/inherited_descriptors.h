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

enum class DescriptorKind { kNotHandedOver, kSocket, kTerminal, kOther };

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
