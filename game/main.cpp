// qlexor: the word-game door a BBS starts for a caller.
#include <memory>

#include "doorkit/door.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "game/program.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/files.h"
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
  platform::SerialLine line;
  platform::SystemClock clock;
  platform::PollWait wait;
  doorkit::Door door(doorkit::DoorServices{*console, line, clock, wait});
  try {
    try {
      game::RunDoorProgram(door, tail);
    } catch (const platform::RuntimeError& error) {
      doorkit::ErrorTrap(door, error.code(), error.location());
    } catch (const platform::HangupWhileWaiting&) {
      // Hung up while waiting for another node's lock: carrier loss.
      if (!door.SessionStarted) return 0;
      doorkit::CarrierLostExit(door);
    }
  } catch (const platform::ProgramEnd& end) {
    return end.exitCode;
  }
  return 0;
}
