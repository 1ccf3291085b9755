#include "doorkit/startup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/big_banner.h"
#include "doorkit/callers_port.h"
#include "doorkit/exit.h"
#include "doorkit/status_line.h"
#include "doorkit/waits.h"
#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/player_name.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/config_layout.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/text.h"

namespace doorkit {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// One plain line on the local console, before the session is up.
void ConsoleLine(DoorParts& door, std::string_view text) {
  door.console.Write(std::string(text) + "\r\n");
}

// The constants and clocks of a fresh session.
void SetStartValues(DoorParts& door) {
  const platform::LocalTime now = door.clock.Now();
  door.session.TimeAdjustMinutes = 0;
  door.texts.LineEnd = "\r\n";
  door.texts.EscText = "\x1b";
  door.texts.BlankText = " ";
  door.texts.BackspaceText = "\b";
  door.session.DoorStartMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(now));
  door.input.LastKeySeconds = platform::SecondsSinceMidnight(now);
  door.startUp.SessionStarted = true;
  door.cursor.CursorRow = 1;
  door.cursor.CursorColumn = 1;
}

// No configuration path on the command line: the banner and the message on
// the local console; the session does not start.
SessionEnd NoConfigurationFile(DoorParts& door) {
  door.console.screen().ClearWindow();
  door.console.Beep();
  DrawErrorBanner(door.console);
  door.console.screen().MoveCursor(20, 20);
  door.console.Write("No Configuration file has been specified!");
  door.console.Refresh();
  Delay(door.keys, 3);
  return SessionEnd::kNotStarted;
}

// A drop-file name none of the readers knows: said on the local console,
// in the error log, and to a caller already on the line.
SessionEnd UnknownDropFile(DoorParts& door) {
  door.console.Beep();
  ConsoleLine(door, "");
  ConsoleLine(door, "Configuration error!  You must specify the path to one of the following:");
  ConsoleLine(door, "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
  ConsoleLine(door, "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
  Delay(door.keys, 3);
  const std::string& path = door.session.DropFilePath;
  const std::string reason =
      path.empty() ? "line 1 of " + door.startUp.CommandTail + " names no drop file"
                   : "the drop file " + path + " is of no kind the door reads";
  EndWithoutSession(door, "Configuration error! " + reason,
                    "its configuration names no drop file it reads.");
  return SessionEnd::kNotStarted;
}

// A drop file that gives no session: its notice on the local console, the
// reason in the error log, and a caller on the line told why.
SessionEnd Refused(DoorParts& door, const dropfiles::Refusal& refusal) {
  if (!refusal.notice.empty()) ShowDropFileNotice(door, refusal.notice);
  const bool noCaller = refusal.why == dropfiles::Refusal::Why::kNoCaller;
  EndWithoutSession(door, refusal.reason,
                    noCaller ? "the board's drop file gives no connection."
                             : "the board's drop file cannot be read.");
  return SessionEnd::kNotStarted;
}

// A caller who comes with no time left is sent back at the first key wait;
// the sysop reads why in the log.
void NoteNoTimeLeft(DoorParts& door) {
  const dropfiles::DoorSession& s = door.session;
  if (s.LocalMode || s.TimeLeftAtEntry > 0) return;
  LogNote(door, s.DropFilePath + " gives the caller " + std::to_string(s.TimeLeftAtEntry) +
                    " minutes left: the session ends at once");
}

// Runs the reader of the drop file the path names (after the kind's own
// configuration lines); notes in `reading` why the file gives no session,
// if so.
void ReadTheDropFile(dropfiles::DoorSession& session, platform::TextLines& config,
                     const dropfiles::ReaderContext& context, SessionReading& reading) {
  const dropfiles::DropFileKind* kind = dropfiles::KindForPath(session.DropFilePath);
  if (kind == nullptr) {
    reading.noSession = NoSession::kUnknownDropFile;
    return;
  }
  if (kind->readConfigurationLines) kind->readConfigurationLines(session, config);
  // A board's configuration may name its drop file the DOS way (C:\BBS\...).
  session.DropFilePath = platform::HostPath(session.DropFilePath, context.environment);
  reading.refusal = dropfiles::ReadDropFile(*kind, session, context);
  if (reading.refusal) reading.noSession = NoSession::kRefused;
}

// The caller's name as the door stores and shows it: a name in a drop file
// can carry escape sequences, which must never reach a terminal through the
// bulletins, the lists or the scoreboard. The drop file goes back as read.
void MakeCallerNameSafe(dropfiles::DoorSession& s) { s.UserName = platform::SafeName(s.UserName); }

// With "/FD" the person is on standard input and output, even when the drop
// file names port 0 (a local logon on the board, and what some boards write
// for every caller), and so with a DOOR32.SYS that names no descriptor of
// its own: the session is served there.
void ServeStandardIo(dropfiles::DoorSession& s, StartUpValues& startUp) {
  if (startUp.LocalCommandLine()) return;
  // A drop file naming a caller but none of the descriptors the door
  // inherits (0 to 2, or -1) has him on standard input and output.
  if (dropfiles::HandsOverStandardIo(s)) startUp.StandardIoLine = true;
  if (startUp.StandardIoLine) s.LocalMode = false;
}

// Today's boards write DOOR32.SYS; their callers' terminals are often of the
// xterm family, which keep the cursor where it was when they clear.
void SuitTodaysTerminals(DoorParts& door) {
  const dropfiles::DropFileKind* kind = dropfiles::KindOf(door.session.DropFileType);
  if (kind != nullptr && kind->todaysTerminals) door.line.SetHomeAfterClear(true);
}

}  // namespace

std::string ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

void ReadCommandLine(StartUpValues& startUp, const Environment& environment) {
  const std::string& line = startUp.CommandLine;
  if (Contains(line, "/") || Contains(line, "*")) {
    if (Contains(line, "%IRQ%")) {
      startUp.IrqNumber = static_cast<int>(platform::LeadingInteger(environment("IRQ")));
    } else {
      const std::size_t slash = line.find('/');
      const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
      startUp.IrqNumber = static_cast<int>(platform::LeadingInteger(line.substr(from, 2)));
    }
  }
  startUp.StandardIoLine = platform::HasCommandWord(line, "/FD");
  startUp.CommandTail = line.substr(0, line.find(' '));
}

std::string ReplaceEnvironmentNames(std::string path, const Environment& environment) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    const std::string marker = std::string("%") + name + "%";
    const std::size_t at = path.find(marker);
    if (at != std::string::npos) path.replace(at, marker.size(), environment(name));
  }
  return path;
}

void ReadSessionConfigLines(dropfiles::DoorSession& s, platform::TextLines& config,
                            const Environment& environment) {
  using platform::ConfigText;
  constexpr auto kTrimmed = platform::ValueBlanks::kBothEndsRemoved;
  const platform::ConfigSessionLines lines = platform::ReadConfigSessionLines(config);
  const std::string dropFile = platform::UpperCase(ConfigText(lines.dropFile, kTrimmed));
  s.DropFilePath = ReplaceEnvironmentNames(dropFile, environment);
  s.BbsName = ConfigText(lines.bbsName, kTrimmed);
  s.SysopFirstName = ConfigText(lines.sysopFirstName, kTrimmed);
  s.SysopLastName = ConfigText(lines.sysopLastName, kTrimmed);
}

void ReadSessionFiles(dropfiles::DoorSession& session, StartUpValues& startUp,
                      platform::TextLines& config, const dropfiles::ReaderContext& context,
                      SessionReading& reading) {
  reading.step = SessionReading::Step::kConfigurationFile;
  if (startUp.LocalCommandLine()) {
    dropfiles::SetLocalSession(session, context.clock.Now());
    reading.step = SessionReading::Step::kDone;
    return;
  }
  startUp.CommandTail = std::string(platform::Trim(startUp.CommandTail));
  if (startUp.CommandTail.empty()) {
    reading.noSession = NoSession::kNoConfigurationFile;
    return;
  }
  config = platform::TextFileReader(startUp.CommandTail);
  ReadSessionConfigLines(session, config, context.environment);
  reading.step = SessionReading::Step::kDropFile;
  ReadTheDropFile(session, config, context, reading);
  if (reading.noSession) return;
  dropfiles::ChoosePlayerName(session, startUp.PlayerName);
  reading.step = SessionReading::Step::kDone;
}

void SettleSessionValues(dropfiles::DoorSession& s, StartUpValues& startUp) {
  MakeCallerNameSafe(s);
  if (s.UserFirstName.empty() && Contains(s.UserName, " ")) {
    s.UserFirstName = s.UserName.substr(0, s.UserName.find(' '));
  }
  s.LocalMode = s.ConnectSpeed == "LOCAL";
  ServeStandardIo(s, startUp);
}

namespace {

// Says why the session's files give no session, where start-up says it.
SessionEnd SayWhyNoSession(DoorParts& door, const SessionReading& reading) {
  switch (*reading.noSession) {
    case NoSession::kNoConfigurationFile: return NoConfigurationFile(door);
    case NoSession::kUnknownDropFile: return UnknownDropFile(door);
    case NoSession::kRefused: return Refused(door, *reading.refusal);
  }
  return SessionEnd::kNotStarted;
}

// The session as the command line has it: a local one, or the one the
// configuration's lines and the drop file describe. An ending when it
// cannot start.
std::optional<SessionEnd> ReadSession(DoorParts& door, platform::TextLines* config,
                                      const Environment& environment) {
  const dropfiles::ReaderContext context{
      .clock = door.clock,
      .environment = environment,
      .dropFileNotice = [&door] { ShowDropFileNotice(door); },
  };
  SessionReading reading;
  ReadSessionFiles(door.session, door.startUp, *config, context, reading);
  if (reading.noSession) return SayWhyNoSession(door, reading);
  return std::nullopt;
}

// What follows from what was read: the caller's names, whether the
// session is local, where the caller is.
void SettleSession(DoorParts& door) {
  const bool onStandardIo = door.startUp.StandardIoLine;
  SettleSessionValues(door.session, door.startUp);
  if (door.startUp.StandardIoLine && !onStandardIo) {
    door.console.LetGoOfTerminal();  // standard I/O is the caller's, not the sysop's
  }
  NoteNoTimeLeft(door);
  SuitTodaysTerminals(door);
}

// The local console shows the session (unless the board starts the door
// with its local display off): the status line, and the tracked cursor
// where the console's stands.
void ShowSessionLocally(DoorParts& door) {
  door.console.SetShown(door.session.ScreenDisplay);
  ShowStatusLine(door);
  door.cursor.CursorRow = door.console.screen().CursorRow();
  door.cursor.CursorColumn = door.console.screen().CursorColumn();
}

}  // namespace

std::optional<SessionEnd> StartDoorWith(DoorParts& door, platform::TextLines* config,
                                        const Environment& environment) {
  SetStartValues(door);
  ReadCommandLine(door.startUp, environment);
  if (const auto end = ReadSession(door, config, environment)) return end;
  SettleSession(door);
  ShowSessionLocally(door);
  if (door.session.LocalMode) return std::nullopt;
  if (const auto end = OpenCallersPort(door)) return end;
  door.line.ArmCarrierEvent(true);
  return std::nullopt;
}

std::optional<SessionEnd> StartDoor(DoorParts& door, platform::TextLines* config) {
  return StartDoorWith(door, config, ProcessEnvironment);
}

}  // namespace doorkit
