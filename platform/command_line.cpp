#include "platform/command_line.h"

#include "platform/text.h"

namespace platform {

std::string RawCommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string CommandLine(int argc, char** argv) {
  return UpperCase(TrimLeft(RawCommandTail(argc, argv)));
}

}  // namespace platform
