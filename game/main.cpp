// qlexor: the word-game door a BBS starts for a caller.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "doorkit/caller_line.h"
#include "doorkit/door.h"
#include "doorkit/line_layers.h"
#include "doorkit/startup.h"
#include "game/door_check.h"
#include "game/door_options.h"
#include "game/program.h"
#include "league/commands.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/event_wait.h"
#include "platform/host_facts.h"
#include "platform/inherited_descriptors.h"
#include "platform/local_console.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/text.h"
#include "web/web_command.h"

namespace {

// In the "/FD" form the caller is on standard input and output, so the
// sysop's console has no terminal of its own.
bool CallerOnStandardIo(const std::string& commandTail) {
  return platform::HasCommandWord(platform::UpperCase(commandTail), "/FD");
}

// --help, --version and unknown options are answered before anything is
// created or read. True when the program is done.
bool AnswerOptions(const game::DoorOptions& options) {
  if (!options.unknown.empty()) {
    std::fprintf(stderr, "qlexor: unknown option \"%s\" (qlexor --help lists them)\n",
                 options.unknown.c_str());
    return true;
  }
  if (options.help) std::fputs(game::DoorUsage().c_str(), stdout);
  if (options.version) std::fputs(game::DoorVersion().c_str(), stdout);
  return options.help || options.version;
}

// The command words of the league and the web page are answered on the
// sysop's terminal, apart from any session. True when the command line was
// one.
bool AnswerCommandWord(const game::DoorOptions& options, const platform::Clock& clock,
                       platform::EventWait& wait, int& exitStatus) {
  std::optional<league::WordAnswer> answer =
      league::AnswerLeagueWord(game::CommandWord(options.commandTail), clock, wait);
  if (!answer) answer = web::AnswerWebWord(options.commandTail, clock);
  if (!answer) return false;
  std::fputs(answer->text.c_str(), answer->exitStatus == 0 ? stdout : stderr);
  exitStatus = answer->exitStatus;
  return true;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// "CHECK": what a session would find here, printed where the sysop reads
// it (a board's door entry shows standard output to the sysop calling in;
// on a socket no terminal adds the CR). Nothing is written. True when the
// command line was the word.
bool AnswerCheckWord(const game::DoorOptions& options,
                     const platform::InheritedDescriptors& handedOver,
                     const platform::Clock& clock, int& exitStatus) {
  const std::optional<std::string> doorsLine = game::CheckedCommandTail(options.commandTail);
  if (!doorsLine) return false;
  const game::CheckReport report = game::CheckDoor({.commandTail = *doorsLine,
                                                    .alias = options.alias,
                                                    .clock = clock,
                                                    .environment = doorkit::ProcessEnvironment,
                                                    .handedOver = handedOver});
  std::string text = game::CheckReportText(report);
  if (platform::DescribeDescriptor(1).nature == platform::DescriptorNature::kSocket) {
    text = WithCrLf(text);
  }
  std::fputs(text.c_str(), stdout);
  exitStatus = report.SessionWouldStart() ? 0 : 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before the door opens anything of its own: the
  // descriptors the board handed over (a DOOR32.SYS names the caller's).
  platform::InheritedDescriptors handedOver = platform::InheritedDescriptors::OpenNow();
  const game::DoorOptions options = game::ParseDoorOptions(argc, argv);
  if (AnswerOptions(options)) return 0;
  platform::SystemClock clock;
  if (int status = 0; AnswerCheckWord(options, handedOver, clock, status)) return status;
  // Before anything waits, and before curses takes the terminal, so that a
  // hang-up or SIGTERM from the BBS always ends the door in order, and a
  // signal ends the timed event's wait for the league's lock at once (and
  // never leaves a mailer's busy flag up).
  platform::InstallHangupHandlers();
  platform::PollWait wait;
  if (int status = 0; AnswerCommandWord(options, clock, wait, status)) return status;
  std::unique_ptr<platform::LocalConsole> console =
      platform::LocalConsole::Open(CallerOnStandardIo(options.commandTail));
  platform::SerialLine port(std::move(handedOver));
  doorkit::SerialCallerLine serial(port);
  // Layers on the line for today's boards: telnet's rules when the board
  // hands over the raw connection, UTF-8 when the caller's terminal shows it.
  doorkit::TelnetLayer telnet(serial);
  doorkit::CallerLine& connection = options.telnet ? static_cast<doorkit::CallerLine&>(telnet) : serial;
  doorkit::Utf8Layer line(connection);
  line.SetCallerUtf8(options.charset == game::Charset::kUtf8);
  doorkit::Door door(doorkit::DoorServices{*console, line, clock, wait});
  door.startUp.AskCharset = options.charset == game::Charset::kAuto;
  door.startUp.PlayerName =
      options.alias ? dropfiles::PlayerNameSource::kHandle : dropfiles::PlayerNameSource::kRealName;
  // Returning from here (never leaving by an exception) releases the
  // console, which gives the sysop's terminal back.
  const int exitCode = game::RunDoor(door, options.commandTail);
  // Started by hand without a configuration: after the error screen, the
  // sysop reads how to start it, once the terminal is given back.
  if (platform::Trim(options.commandTail).empty()) {
    console.reset();
    std::fputs(game::DoorUsage().c_str(), stdout);
  }
  return exitCode;
}
