#include "doorkit/startup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/big_banner.h"
#include "doorkit/callers_port.h"
#include "doorkit/exit.h"
#include "doorkit/status_line.h"
#include "doorkit/waits.h"
#include "dropfiles/door32_sys.h"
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

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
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

// The PCBOARD.SYS that USERS.SYS comes with is too short to read: said on
// the local console, logged, and told to a caller on the line. The reader
// then ends its reading, and the session does not start.
void ShortPcboardSys(DoorParts& door) {
  ShowDropFileNotice(door, "Error reading PCBOARD.SYS");
  EndWithoutSession(door,
                    "the PCBOARD.SYS beside " + door.session.DropFilePath +
                        " is too short, session not started",
                    "the board's drop file cannot be read.");
}

// A caller who comes with no time left is sent back at the first key wait;
// the sysop reads why in the log.
void NoteNoTimeLeft(DoorParts& door) {
  const dropfiles::DoorSession& s = door.session;
  if (s.LocalMode || s.TimeLeftAtEntry > 0) return;
  LogNote(door, s.DropFilePath + " gives the caller " + std::to_string(s.TimeLeftAtEntry) +
                    " minutes left: the session ends at once");
}

// Configuration lines 5 and 6 of the GTUSER.BBS form: the port and the node,
// each its leading number held within its range; a line the file does not
// have leaves the value.
void ReadGtUserLines(dropfiles::DoorSession& session, platform::TextLines& config) {
  const platform::ConfigGtUserLines lines = platform::ReadConfigGtUserLines(config);
  if (lines.comPort) {
    const std::int64_t port = platform::LeadingInteger(*lines.comPort);
    session.ComPort = static_cast<std::int16_t>(port < 1 ? 1 : port > 15 ? 15 : port);
  }
  if (lines.node) {
    const std::int64_t node = platform::LeadingInteger(*lines.node);
    session.Node = static_cast<std::int16_t>(node < 1 ? 1 : node > 32767 ? 32767 : node);
  }
}

// Runs the reader of the drop file the path names; notes in `reading` why
// the file gives no session, if so.
void ReadTheDropFile(dropfiles::DoorSession& session, platform::TextLines& config,
                     const dropfiles::ReaderContext& context, SessionReading& reading) {
  const dropfiles::DropFileType type = ChooseDropFile(session.DropFilePath);
  if (type == dropfiles::DropFileType::kNone) {
    reading.noSession = NoSession::kUnknownDropFile;
    return;
  }
  if (type == dropfiles::DropFileType::kGtUser) ReadGtUserLines(session, config);
  // A board's configuration may name its drop file the DOS way (C:\BBS\...).
  session.DropFilePath = platform::HostPath(session.DropFilePath, context.environment);
  try {
    dropfiles::ReadDropFile(type, session, context);
  } catch (const dropfiles::SessionRefused& refused) {
    reading.noSession = NoSession::kRefused;
    reading.refusal = refused.reason;
  } catch (const platform::ProgramEnd&) {
    // The reader stopped after the short PCBOARD.SYS's notice.
    reading.noSession = NoSession::kShortPcboardSys;
  }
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
  // A DOOR32.SYS naming a caller but none of the descriptors the door
  // inherits (0 to 2, or -1) has the caller on standard input and output.
  const bool door32OnStandardIo = s.DropFileType == dropfiles::DropFileType::kDoor32Sys &&
                                  s.CommType != 0 && !dropfiles::HasInheritedHandle(s);
  if (door32OnStandardIo) startUp.StandardIoLine = true;
  if (startUp.StandardIoLine) s.LocalMode = false;
}

// Today's boards write DOOR32.SYS; their callers' terminals are often of the
// xterm family, which keep the cursor where it was when they clear.
void SuitTodaysTerminals(DoorParts& door) {
  if (door.session.DropFileType == dropfiles::DropFileType::kDoor32Sys) {
    door.line.SetHomeAfterClear(true);
  }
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

dropfiles::DropFileType ChooseDropFile(std::string_view path) {
  using dropfiles::DropFileType;
  const std::string upper = platform::UpperCase(path);
  const std::string_view p = upper;
  if (EndsWith(p, "PCBOARD.SYS")) return DropFileType::kPcboardSys;
  if (EndsWith(p, "USERS.SYS")) return DropFileType::kUsersSys;
  if (EndsWith(p, "DOOR.SYS")) return DropFileType::kDoorSys;
  if (EndsWith(p, "CALLINFO.BBS")) return DropFileType::kCallInfo;
  if (Contains(p.substr(p.size() > 12 ? p.size() - 12 : 0), "DORINFO")) {
    return DropFileType::kDorinfo;
  }
  if (EndsWith(p, "SFDOORS.DAT")) return DropFileType::kSfDoors;
  if (EndsWith(p, "USERINFO.DAT")) return DropFileType::kUserInfo;
  if (EndsWith(p, "GTUSER.BBS")) return DropFileType::kGtUser;
  if (EndsWith(p, "TRIBBS.SYS")) return DropFileType::kTriBbs;
  if (EndsWith(p, "DOOR32.SYS")) return DropFileType::kDoor32Sys;
  return DropFileType::kNone;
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
  s.SysopName = s.SysopFirstName + " " + s.SysopLastName;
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
    case NoSession::kRefused:
      EndWithoutSession(door, reading.refusal, "the board's drop file gives no connection.");
      return SessionEnd::kNotStarted;
    case NoSession::kShortPcboardSys: break;  // said by the reader's notice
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
      .shortPcboardSysNotice = [&door] { ShortPcboardSys(door); },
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
