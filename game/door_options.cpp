#include "game/door_options.h"

#include "platform/command_line.h"

namespace game {

namespace {

// One option into the options; false when the door does not know it.
bool ApplyOption(const std::string& option, DoorOptions& options) {
  if (option == "--help" || option == "-h" || option == "-?") {
    options.help = true;
  } else if (option == "--version") {
    options.version = true;
  } else if (option == "--telnet") {
    options.telnet = true;
  } else if (option == "--utf8" || option == "--charset=utf8") {
    options.charset = Charset::kUtf8;
  } else if (option == "--charset=cp437") {
    options.charset = Charset::kCp437;
  } else if (option == "--charset=auto") {
    options.charset = Charset::kAuto;
  } else {
    return false;
  }
  return true;
}

}  // namespace

DoorOptions ParseDoorOptions(int argc, char** argv) {
  const platform::SplitArguments split = platform::SplitOptions(argc, argv);
  DoorOptions options;
  for (const std::string& option : split.options) {
    if (!ApplyOption(option, options) && options.unknown.empty()) options.unknown = option;
  }
  options.commandTail = platform::CommandTailOf(split.words);
  return options;
}

std::string DoorVersion() { return "qlexor (Q-Lexor) 1.4\n"; }

std::string DoorUsage() {
  return "Usage: qlexor CONFIG [/FD] [/nn] [options]\n"
         "       qlexor LOCAL | qlexor CONFIG LOCAL | qlexor NEW\n"
         "       qlexor LEAGUE | qlexor JOIN\n"
         "\n"
         "The word-game door. A BBS starts it for a caller from the door directory:\n"
         "  qlexor QLEXOR.CFG           the caller on the serial port the drop file names\n"
         "                              (COMn is $GATEWERKS_COMn, else /dev/ttyS<n-1>)\n"
         "  qlexor QLEXOR.CFG /FD       the caller on standard input and output\n"
         "  qlexor LOCAL                a game at the console, with QLEXOR.CFG\n"
         "  qlexor NEW                  start the month's statistics afresh\n"
         "  qlexor LEAGUE               exchange the league's packets (the timed event)\n"
         "  qlexor JOIN                 make the board's league keys, print the public key\n"
         "\n"
         "The configuration's first line names the drop file; its name picks the kind:\n"
         "  DOOR.SYS, DOOR32.SYS, PCBOARD.SYS, USERS.SYS, CALLINFO.BBS, DORINFOx.DEF,\n"
         "  SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS\n"
         "A DOOR32.SYS with a socket handle puts the caller on that socket.\n"
         "\n"
         "Options:\n"
         "  --telnet          the connection is raw telnet: take its commands out and\n"
         "                    double byte 255 (for boards that hand over the socket)\n"
         "  --utf8            the caller's terminal is UTF-8 (the door sends the PC\n"
         "                    characters as UTF-8 and reads UTF-8 back)\n"
         "  --charset=auto    ask the caller's terminal whether it is UTF-8\n"
         "  --charset=cp437   the PC character set as it is (the default)\n"
         "  -h, --help        this text\n"
         "  --version         the version\n"
         "\n"
         "Set-up and the door entries of the boards: the qlexor(1) manual page.\n";
}

}  // namespace game
