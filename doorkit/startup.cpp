#include "doorkit/startup.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "doorkit/display.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "doorkit/kit_text.h"
#include "doorkit/sending.h"
#include "doorkit/sysop.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/player_name.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/cursor_report.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/serial_line.h"
#include "platform/text.h"

namespace doorkit {

namespace {

constexpr int kProbeAttempts = 2;
constexpr double kProbeWaitSeconds = 2;
constexpr int kFlowBoth = platform::kFlowXonXoff + platform::kFlowRtsCts;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// One plain line on the local console, before the session is up.
void ConsoleLine(Door& door, std::string_view text) {
  door.console.Write(std::string(text) + "\r\n");
}

// The constants and clocks of a fresh session.
void SetStartValues(Door& door) {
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

// A DOS before 3.0: said on the local console, then back to the BBS.
[[noreturn]] void DosTooOld(Door& door) {
  door.console.Beep();
  door.console.screen().ClearWindow();
  ConsoleLine(door, "");
  ConsoleLine(door, "This program requires the use of DOS 3.x and above!!");
  door.console.Beep();
  Delay(door, 3);
  DoorExit(door, "N");
}

// No configuration path on the command line: the banner and the message on
// the local console, then the end.
[[noreturn]] void NoConfigurationFile(Door& door) {
  door.console.screen().ClearWindow();
  door.console.Beep();
  DrawErrorBanner(door);
  door.console.screen().MoveCursor(20, 20);
  door.console.Write("No Configuration file has been specified!");
  door.console.Refresh();
  Delay(door, 3);
  throw platform::ProgramEnd{0};
}

// A drop-file name none of the readers knows: said on the local console,
// in the error log, and to a caller already on the line.
[[noreturn]] void UnknownDropFile(Door& door) {
  door.console.Beep();
  ConsoleLine(door, "");
  ConsoleLine(door, "Configuration error!  You must specify the path to one of the following:");
  ConsoleLine(door, "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
  ConsoleLine(door, "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
  Delay(door, 3);
  const std::string& path = door.session.DropFilePath;
  const std::string reason =
      path.empty() ? "line 1 of " + door.startUp.CommandTail + " names no drop file"
                   : "the drop file " + path + " is of no kind the door reads";
  EndWithoutSession(door, "Configuration error! " + reason,
                    "its configuration names no drop file it reads.");
}

// The PCBOARD.SYS that USERS.SYS comes with is too short to read: said on
// the local console, logged, and told to a caller on the line.
[[noreturn]] void ShortPcboardSys(Door& door) {
  ShowDropFileNotice(door, "Error reading PCBOARD.SYS");
  EndWithoutSession(door,
                    "the PCBOARD.SYS beside " + door.session.DropFilePath +
                        " is too short, session not started",
                    "the board's drop file cannot be read.");
}

// A caller who comes with no time left is sent back at the first key wait;
// the sysop reads why in the log.
void NoteNoTimeLeft(Door& door) {
  const dropfiles::DoorSession& s = door.session;
  if (s.LocalMode || s.TimeLeftAtEntry > 0) return;
  LogNote(door, s.DropFilePath + " gives the caller " + std::to_string(s.TimeLeftAtEntry) +
                    " minutes left: the session ends at once");
}

// Configuration lines 5 and 6 of the GTUSER.BBS form: the port and the node.
void ReadGtUserLines(Door& door, platform::TextLines& config) {
  if (!config.AtEnd()) {
    door.session.ComPortText = config.ReadLine();
    const std::int64_t port = platform::LeadingInteger(door.session.ComPortText);
    door.session.ComPort = static_cast<std::int16_t>(port < 1 ? 1 : port > 15 ? 15 : port);
  }
  if (!config.AtEnd()) {
    const std::int64_t node = platform::LeadingInteger(config.ReadLine());
    door.session.Node = static_cast<std::int16_t>(node < 1 ? 1 : node > 32767 ? 32767 : node);
  }
}

// Runs the reader of the drop file the path names.
void ReadDropFile(Door& door, platform::TextLines& config, const Environment& environment) {
  const dropfiles::DropFileType type = ChooseDropFile(door.session.DropFilePath);
  if (type == dropfiles::DropFileType::kNone) UnknownDropFile(door);
  if (type == dropfiles::DropFileType::kGtUser) ReadGtUserLines(door, config);
  // A board's configuration may name its drop file the DOS way (C:\BBS\...).
  door.session.DropFilePath = platform::HostPath(door.session.DropFilePath, environment);
  const dropfiles::ReaderContext context{
      .clock = door.clock,
      .environment = environment,
      .dropFileNotice = [&door] { ShowDropFileNotice(door); },
      .shortPcboardSysNotice = [&door] { ShortPcboardSys(door); },
  };
  try {
    dropfiles::ReadDropFile(type, door.session, context);
  } catch (const dropfiles::SessionRefused& refused) {
    EndWithoutSession(door, refused.reason, "the board's drop file gives no connection.");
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
void ServeStandardIo(Door& door) {
  if (door.startUp.LocalCommandLine()) return;
  const dropfiles::DoorSession& s = door.session;
  // A DOOR32.SYS naming a caller but none of the descriptors the door
  // inherits (0 to 2, or -1) has the caller on standard input and output.
  const bool door32OnStandardIo = s.DropFileType == dropfiles::DropFileType::kDoor32Sys &&
                                  s.CommType != 0 && !dropfiles::HasInheritedHandle(s);
  if (door32OnStandardIo && !door.startUp.UseFossil) {
    door.startUp.UseFossil = true;
    door.console.LetGoOfTerminal();  // standard I/O is the caller's, not the sysop's
  }
  if (door.startUp.UseFossil) door.session.LocalMode = false;
}

// Today's boards write DOOR32.SYS; their callers' terminals are often of the
// xterm family, which keep the cursor where it was when they clear.
void SuitTodaysTerminals(Door& door) {
  if (door.session.DropFileType == dropfiles::DropFileType::kDoor32Sys) {
    door.line.SetHomeAfterClear(true);
  }
}

// What a terminal answered to the door's cursor-position requests.
struct ProbeAnswer {
  std::vector<platform::CursorReport> reports;
  bool bracketSeen = false;  // a "[" came: an ANSI terminal answered
};

// Reads what the terminal answers until `count` reports have come whole
// (up to their final "R", so that none of them is left for the game) or the
// probe's time is up.
ProbeAnswer AwaitCursorReports(Door& door, std::size_t count) {
  ProbeAnswer answer;
  platform::CursorReportDecoder decoder;
  WaitForCaller(door, PcTimerSeconds(kProbeWaitSeconds), [&] {
    while (answer.reports.size() < count && door.line.CharsWaiting()) {
      const auto byte = static_cast<std::uint8_t>(door.line.ReadChar());
      if (byte == '[') answer.bracketSeen = true;
      if (const auto report = decoder.Push(byte)) answer.reports.push_back(*report);
    }
    return answer.reports.size() >= count;
  });
  return answer;
}

// The connection a DOOR32.SYS names by its handle; the error log learns
// which handle it was when the door did not inherit it.
void OpenInheritedConnection(Door& door) {
  try {
    door.line.OpenInherited(door.session.CommHandle);
  } catch (const platform::RuntimeError& error) {
    throw platform::RuntimeError(error.code(), error.location(),
                                 "DOOR32.SYS socket " + error.detail());
  }
}

}  // namespace

void OpenCallersPort(Door& door) {
  if (dropfiles::HasInheritedHandle(door.session) && !door.startUp.UseFossil) {
    OpenInheritedConnection(door);
    return;
  }
  int irqOrAnswer = door.startUp.IrqNumber;
  door.line.OpenPort(door.session.ComPort, irqOrAnswer, kFlowBoth, door.startUp.UseFossil);
  if (door.startUp.UseFossil && irqOrAnswer != platform::kFossilSignature) {
    ClearScreen(door, 0);
    ShowText(door, {.text = "Fossil driver not initialized!", .foreground = 12, .blink = 1,
                    .row = 10, .column = 1, .lineFeeds = 1, .centred = 1});
    Delay(door, 5);
    DoorExit(door, "Y");
  }
}

std::string ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

void ReadCommandLine(Door& door, const Environment& environment) {
  const std::string& line = door.startUp.CommandLine;
  if (Contains(line, "/") || Contains(line, "*")) {
    if (Contains(line, "%IRQ%")) {
      door.startUp.IrqNumber = static_cast<int>(platform::LeadingInteger(environment("IRQ")));
    } else {
      const std::size_t slash = line.find('/');
      const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
      door.startUp.IrqNumber = static_cast<int>(platform::LeadingInteger(line.substr(from, 2)));
    }
  }
  door.startUp.UseFossil = platform::HasCommandWord(line, "/FD");
  door.startUp.CommandTail = line.substr(0, line.find(' '));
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

void ReadSessionConfigLines(Door& door, platform::TextLines& config,
                            const Environment& environment) {
  dropfiles::DoorSession& s = door.session;
  const std::string dropFile = platform::UpperCase(platform::Trim(config.ReadLine()));
  s.DropFilePath = ReplaceEnvironmentNames(dropFile, environment);
  s.BbsName = std::string(platform::Trim(config.ReadLine()));
  s.SysopFirstName = std::string(platform::Trim(config.ReadLine()));
  s.SysopLastName = std::string(platform::Trim(config.ReadLine()));
  s.SysopName = s.SysopFirstName + " " + s.SysopLastName;
}

void StartDoorWith(Door& door, platform::TextLines* config, const Environment& environment) {
  if (platform::DosMajorVersion() < 3) DosTooOld(door);
  SetStartValues(door);
  ReadCommandLine(door, environment);
  if (door.startUp.LocalCommandLine()) {
    dropfiles::SetLocalSession(door.session, door.clock.Now());
  } else {
    door.startUp.CommandTail = std::string(platform::Trim(door.startUp.CommandTail));
    if (door.startUp.CommandTail.empty()) NoConfigurationFile(door);
    *config = platform::TextFileReader(door.startUp.CommandTail);
    ReadSessionConfigLines(door, *config, environment);
    ReadDropFile(door, *config, environment);
    dropfiles::ChoosePlayerName(door.session, door.startUp.PlayerName);
  }
  MakeCallerNameSafe(door.session);
  dropfiles::DoorSession& s = door.session;
  if (s.UserFirstName.empty() && Contains(s.UserName, " ")) {
    s.UserFirstName = s.UserName.substr(0, s.UserName.find(' '));
  }
  s.LocalMode = s.ConnectSpeed == "LOCAL";
  ServeStandardIo(door);
  NoteNoTimeLeft(door);
  SuitTodaysTerminals(door);
  // A board that starts the door with its local display off.
  door.console.SetShown(s.ScreenDisplay);
  ShowStatusLine(door);
  door.cursor.CursorRow = door.console.screen().CursorRow();
  door.cursor.CursorColumn = door.console.screen().CursorColumn();
  if (!s.LocalMode) {
    OpenCallersPort(door);
    door.line.ArmCarrierEvent(true);
  }
}

void StartDoor(Door& door, platform::TextLines* config) {
  StartDoorWith(door, config, ProcessEnvironment);
}

void ProbeCharset(Door& door) {
  if (!door.startUp.AskCharset || door.session.LocalMode || !door.session.AnsiTerminal) return;
  // A character of three UTF-8 bytes between two cursor reports: a UTF-8
  // terminal moves one column, an 8-bit one three. The line is cleared after.
  const std::string request = door.texts.EscText + "[6n";
  door.line.FlushInput();
  SendToCaller(door, "\r" + request + "\xe2\x94\x80" + request + "\r" + door.texts.EscText + "[K");
  const ProbeAnswer answer = AwaitCursorReports(door, 2);
  // A report out of range (a terminal's garbage, a hostile caller's) is no
  // answer: the caller stays on the PC's characters.
  const auto& r = answer.reports;
  if (r.size() >= 2 && r[0].InRange() && r[1].InRange() && r[1].column - r[0].column == 1) {
    door.line.SetCallerUtf8(true);
  }
}

void ProbeTerminal(Door& door) {
  if (door.session.LocalMode) {
    door.session.AnsiTerminal = true;
    return;
  }
  // Each attempt ends as soon as the report has come: a terminal that
  // answers costs no more than its answer takes.
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
    door.line.FlushInput();
    SendToCaller(door, door.texts.EscText + "[6n");
    if (AwaitCursorReports(door, 1).bracketSeen) {
      door.session.AnsiTerminal = true;
      door.line.FlushInput();
      return;
    }
  }
}

}  // namespace doorkit
