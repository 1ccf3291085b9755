// qlexor: the word-game door a BBS starts for a caller.
#include <memory>

#include "doorkit/caller_line.h"
#include "doorkit/door.h"
#include "game/program.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/event_wait.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"
#include "platform/signals.h"

namespace {

// In the "/FD" form the caller is on standard input and output, so the
// sysop's console has no terminal of its own.
bool CallerOnStandardIo(const std::string& commandLine) {
  return commandLine.find("/FD") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  // Before curses takes the terminal, so that a hang-up or SIGTERM from the
  // BBS always ends the door in order.
  platform::InstallHangupHandlers();
  const std::string tail = platform::RawCommandTail(argc, argv);
  std::unique_ptr<platform::LocalConsole> console =
      platform::LocalConsole::Open(CallerOnStandardIo(platform::CommandLine(argc, argv)));
  platform::SerialLine port;
  doorkit::SerialCallerLine line(port);
  platform::SystemClock clock;
  platform::PollWait wait;
  doorkit::Door door(doorkit::DoorServices{*console, line, clock, wait});
  // Returning from here (never leaving by an exception) releases the
  // console, which gives the sysop's terminal back.
  return game::RunDoor(door, tail);
}
