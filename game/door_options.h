// The door's command line. A board starts it the DOS way (the configuration
// path, "/FD", "/05", "LOCAL", "NEW"); today's boards and sysops add options:
// --help, --version, the caller's character set, telnet's rules on an
// inherited connection, and the caller's handle as the player's name.
#pragma once

#include <string>
#include <vector>

namespace game {

// How the caller's terminal shows characters: the PC character set as it
// is, UTF-8, or found out by asking the terminal.
enum class Charset { kCp437, kUtf8, kAuto };

struct DoorOptions {
  bool help = false;
  bool version = false;
  bool telnet = false;  // the connection is raw telnet: the door speaks its rules
  bool alias = false;   // the player's name is the handle the drop file carries
  Charset charset = Charset::kCp437;
  std::string commandTail;  // the DOS-style words, joined by blanks
  std::string unknown;      // the first option the door does not know; "" when none
};

DoorOptions ParseDoorOptions(int argc, char** argv);

// What `qlexor --help` prints.
std::string DoorUsage();
// What `qlexor --version` prints.
std::string DoorVersion();

}  // namespace game
