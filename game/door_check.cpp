/*
 * Checks, without starting a session, whether the door would start as the board runs it, and
 * builds a report of facts and problems for the sysop. CheckDoor hands the request to a Checker.
 * Its Run reads the command line, then the configuration and the drop file through the same
 * doorkit readers the door uses. From what it got, it adds facts about the caller's name, minutes,
 * ANSI, line, the files written back, the door directory, disk room and the league. Each problem
 * carries a change to make and whether it stops the door, and environment lookups pass through a
 * NotedEnvironment so that the names the readers asked for can be listed with their values;
 * CheckReportText renders the report and CheckedCommandTail recognises a command tail asking for
 * the check.
 */
#include "game/door_check.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "doorkit/callers_port.h"
#include "doorkit/exit.h"
#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/player_name.h"
#include "game/dictionary.h"
#include "game/game_config.h"
#include "game/play.h"
#include "game/program.h"
#include "league/settings.h"
#include "platform/command_line.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/host_facts.h"
#include "platform/path_lookup.h"
#include "platform/serial_line.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "records/game_files.h"
#include "records/player_record.h"

namespace game {

namespace {

using dropfiles::DoorSession;
using platform::WriteAccess;
using platform::WriteWay;

// Wraps the text in double quotes as it stands; QuotedLine is the variant that first makes a line
// fit to show.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A line of a board's file as the sysop reads it here: control characters
// as "?" (a name may hold escape sequences), and no longer than a line.
constexpr std::size_t kLongestQuote = 60;
// The cut counts raw characters before SafeName runs: a 75-character line shows its first 60 in
// quotes followed by " (cut here)", while a 40-character line is just quoted.
std::string QuotedLine(std::string_view line) {
  const std::string safe = platform::SafeName(line.substr(0, kLongestQuote));
  return Quoted(safe) + (line.size() > kLongestQuote ? " (cut here)" : "");
}

// Any %, {, } or $ counts as a board macro left unreplaced, for example "%PCBDIR%\QLEXOR.CFG"; it
// is a bare character search, so any text containing one of these characters is flagged.
bool HoldsUnreplacedMacro(std::string_view text) {
  return text.find_first_of("%{}$") != std::string_view::npos;
}

// The environment the door reads, and the names it asked for, each once,
// with the value it got.
class NotedEnvironment {
 public:
  // The asked-names map sits behind a shared pointer, so every function Lookup hands out, and
  // every copy a reader keeps, records into the one map that asked() shows.
  explicit NotedEnvironment(doorkit::Environment environment)
      : environment_(std::move(environment)), asked_(std::make_shared<Asked>()) {}
  // Forwards to the wrapped environment, or yields an empty string when there is none, and records
  // the name. emplace keeps the first value seen for a name, so a repeated lookup adds nothing. An
  // unset name and one set to an empty value both record as empty.
  doorkit::Environment Lookup() const {
    return [environment = environment_, asked = asked_](std::string_view name) {
      std::string value = environment ? environment(name) : std::string();
      asked->emplace(std::string(name), value);
      return value;
    };
  }
  using Asked = std::map<std::string, std::string>;
  // Kept in name order by std::map, which is the order EnvironmentFacts lists them.
  const Asked& asked() const { return *asked_; }

 private:
  doorkit::Environment environment_;
  std::shared_ptr<Asked> asked_;
};

// Gathers the report for one request; Run moves report_ out, so one Checker yields one report.
class Checker {
 public:
  // Holds the request by reference, so the request must outlive the Checker; CheckDoor keeps both
  // within one expression.
  explicit Checker(const CheckRequest& request)
      : request_(request), environment_(request.environment) {}

  CheckReport Run();

 private:
  // Facts keep the order they are added in, and CheckReportText lists them in that order.
  void Fact(std::string topic, std::string text) {
    report_.facts.push_back({std::move(topic), std::move(text)});
  }
  // A problem stops the door unless stops is false; only stopping problems make SessionWouldStart
  // false.
  void Problem(std::string what, std::string change, bool stops = true) {
    report_.problems.push_back({std::move(what), std::move(change), stops});
  }

  void ReadCommandLine();
  bool ReadSession();
  void ReadingFailed(const platform::RuntimeError& error);
  void ConfigurationFailed(const platform::RuntimeError& error);
  void DropFileFailed(const platform::RuntimeError& error);
  void NoSessionFromFiles();
  void RefusalProblem(const dropfiles::Refusal& refusal);
  void ReadGameLines();
  void EnvironmentFacts();
  void DropFileNamed();
  void DropFileFacts();
  void NameFacts();
  void MinutesAndAnsiFacts();
  void CallersLineFacts();
  void LocalLogonFacts();
  void InheritedHandleFacts();
  void StandardIoFacts();
  void SerialPortFacts();
  void BoardFilesWrittenBack();
  void DoorDirectoryFacts();
  void DoorFile(std::string_view name, std::string_view use, WriteWay way, bool stops);
  void InputFile(std::string_view name, std::string_view use);
  void RoomFacts();
  void LeagueFacts();
  std::string LineOf(const dropfiles::ValuePlace& place) const;
  // Null when the session's drop file type is of no kind KindOf knows; Guide and KindName fall
  // back on that.
  const dropfiles::DropFileKind* Kind() const { return dropfiles::KindOf(session_.DropFileType); }
  const dropfiles::DropFileGuide* Guide() const { return Kind() ? &Kind()->guide : nullptr; }
  std::string KindName() const;

  const CheckRequest& request_;
  NotedEnvironment environment_;
  CheckReport report_;
  // Filled by doorkit::ReadCommandLine: the command line, its tail and whether it asks for a local
  // game.
  doorkit::StartUpValues startUp_;
  // The session after SettleSessionValues; the minutes, ANSI and caller's-line facts come from it.
  DoorSession session_;
  DoorSession asRead_;  // before the names are settled: the handle is still the drop file's
  // Starts as an empty text; ReadSessionFiles fills it with the configuration's lines, and
  // ReadGameLines reads on from there.
  platform::TextLines config_{""};
  // Records which step a reading failed at and, where no session came, why; Run and ReadingFailed
  // choose their path by it.
  doorkit::SessionReading reading_;
};

// ---- The command line and the session's files

void Checker::ReadCommandLine() {
  // Example: "/FD" becomes the default configuration's name, a space and "/FD", and an empty tail
  // becomes the name alone once trimmed.
  std::string tail(platform::Trim(request_.commandTail));
  // The configuration comes first; without one the door directory's.
  if (tail.empty() || tail.front() == '/') tail = std::string(platform::kConfigFileName) + " " + tail;
  startUp_.CommandLine = CommandWord(platform::Trim(tail));
  // Passing the noted lookup means any environment name the reader asks for shows up later in
  // EnvironmentFacts.
  doorkit::ReadCommandLine(startUp_, environment_.Lookup());
  Fact("command line", startUp_.CommandLine);
  // Only a warning, because a check run by hand sees macros that the board replaces when it runs
  // the door itself.
  if (HoldsUnreplacedMacro(startUp_.CommandTail)) {
    Problem("the configuration's name " + Quoted(startUp_.CommandTail) +
                " holds a macro the board did not replace",
            "run the check from the board's door entry, where the board replaces its macros, "
            "or write the name out",
            false);
  }
}

// True when the session's files gave a session.
bool Checker::ReadSession() {
  // The readers get the same noted environment, so the variables they expand into drop file paths
  // are recorded as well.
  const dropfiles::ReaderContext context{.clock = request_.clock,
                                         .environment = environment_.Lookup()};
  try {
    // A RuntimeError leaves reading_.step at the step that failed, which ReadingFailed uses to say
    // which file was at fault.
    doorkit::ReadSessionFiles(session_, startUp_, config_, context, reading_);
    // A local session's lines come after its values, as in the door.
    OpenLocalConfiguration(session_, startUp_.CommandLine, config_);
  } catch (const platform::RuntimeError& error) {
    ReadingFailed(error);
    return false;
  }
  // Reading can end without an error and still give no session: no configuration named, a drop
  // file of no known kind, or a refused drop file.
  if (reading_.noSession) {
    NoSessionFromFiles();
    return false;
  }
  // The copy is taken before settling, so NameFacts sees the names as the drop file gave them and
  // can try the handle choice itself.
  asRead_ = session_;
  doorkit::SettleSessionValues(session_, startUp_);
  return true;
}

// Only a failure at the drop-file step blames the drop file; a failure at any other step is put on
// the configuration.
void Checker::ReadingFailed(const platform::RuntimeError& error) {
  if (reading_.step == doorkit::SessionReading::Step::kDropFile) {
    DropFileFailed(error);
  } else {
    ConfigurationFailed(error);
  }
}

// Builds "error <code>, <message>" and appends ": <detail>" only when the error carries a detail.
std::string ErrorWords(const platform::RuntimeError& error) {
  std::string words = "error " + std::to_string(error.code()) + ", " +
                      std::string(platform::ErrorMessage(error.code()));
  if (!error.detail().empty()) words += ": " + error.detail();
  return words;
}

void Checker::ConfigurationFailed(const platform::RuntimeError& error) {
  // Under the LOCAL command the tail is the word LOCAL, not a file name, so the default
  // configuration's name is reported instead.
  const std::string name = startUp_.LocalCommandLine() && startUp_.CommandTail == "LOCAL"
                               ? std::string(platform::kConfigFileName)
                               : startUp_.CommandTail;
  const std::string what = "the configuration " + name + " cannot be read (" + ErrorWords(error) + ")";
  // Missing file or path, a file too short, a non-regular file and a permission refusal each get
  // their own advice, and any other code gets a rewrite; every case here stops the door.
  switch (error.code()) {
    case platform::errc::kFileNotFound:
    case platform::errc::kPathNotFound:
      Problem("there is no configuration " + name + " here",
              "start the door, and the check, in the door directory, or name the configuration "
              "with its path; write it with qlconfig " + name);
      return;
    case platform::errc::kInputPastEnd:
      Problem("the configuration " + name + " ends before its session lines (1 to 4)",
              "write it with qlconfig " + name + ": it has seven lines");
      return;
    case platform::errc::kFileAccessError:
      Problem(what + ": it is no regular file", "make " + name + " a text file of seven lines");
      return;
    case platform::errc::kPermissionDenied:
      Problem(what, "let the board's user read " + name + " (chown or chmod)");
      return;
    default:
      Problem(what, "write it afresh with qlconfig " + name);
  }
}

// The board's file a reader's error came from: the drop file itself, the
// file its kind reads first, or one of the PCBoard files beside it.
std::string FailedFile(const DoorSession& s, int location) {
  using namespace dropfiles::location;
  // The PCBoard-only locations are tested first, whatever the kind; then the kind's own location,
  // the file it reads first and PCBOARD.SYS. Anything left is put on the drop file.
  const dropfiles::PcboardFilesAsRead& pcb = s.PcboardAsRead;
  const dropfiles::DropFileKind* kind = dropfiles::KindOf(s.DropFileType);
  if (location == kPcboardDat) return "the PCBOARD.DAT beside " + s.DropFilePath;
  if (location == kUsersFile) {
    return "the users file PCBOARD.DAT names" +
           (pcb.UsersFilePath.empty() ? std::string() : " (" + pcb.UsersFilePath + ")");
  }
  // An unknown kind has no locations to match, so the drop file itself is named.
  if (kind == nullptr || location == kind->location) return "the drop file " + s.DropFilePath;
  if (const dropfiles::DropFileKind* first = dropfiles::KindOf(kind->readFirst.type);
      kind->readFirst && location == first->location) {
    return "the " + std::string(first->name) + " beside " + std::string(kind->name) + " (" +
           kind->readFirst.pathBeside(s.DropFilePath) + ")";
  }
  if (location == kPcboardSys) return "the PCBOARD.SYS beside " + s.DropFilePath;
  return "the drop file " + s.DropFilePath;
}

void Checker::DropFileFailed(const platform::RuntimeError& error) {
  // Runs first so that the environment and drop file facts stand in the report even though the
  // session was not read.
  DropFileNamed();
  const std::string file = FailedFile(session_, error.location());
  const std::string kind = KindName();
  // The same codes as ConfigurationFailed, with advice about the board's drop file; each case
  // stops the door.
  switch (error.code()) {
    case platform::errc::kFileNotFound:
    case platform::errc::kPathNotFound:
      Problem(file + " is not there (" + ErrorWords(error) + ")",
              "see that the board writes " + kind + " for this door, and where; line 1 of " +
                  startUp_.CommandTail + " must name it, with %PCBDIR% (set by the door entry) "
                  "for the node's directory");
      return;
    case platform::errc::kInputPastEnd:
      Problem(file + " ends before the lines the door needs (" + ErrorWords(error) + ")",
              "have the board write " + kind + " whole, in the form the door reads; the door "
              "would leave the file as it is and end");
      return;
    case platform::errc::kFileAccessError:
      Problem(file + " is no regular file (" + ErrorWords(error) + ")",
              "line 1 of " + startUp_.CommandTail + " must name the file the board writes, not a "
              "FIFO, a device or a directory");
      return;
    case platform::errc::kPermissionDenied:
      Problem(file + " may not be read by the board's user (" + ErrorWords(error) + ")",
              "run the door as the user the board runs as, or let that user read the file");
      return;
    default:
      Problem(file + " cannot be read (" + ErrorWords(error) + ")",
              "have the board write " + kind + " afresh for the caller");
  }
}

void Checker::NoSessionFromFiles() {
  using doorkit::NoSession;
  DropFileNamed();
  // Reached only when reading_.noSession is set, which the dereference relies on.
  switch (*reading_.noSession) {
    case NoSession::kNoConfigurationFile:
      Problem("the command line names no configuration", "give the configuration first: qlexor QLEXOR.CFG");
      return;
    case NoSession::kUnknownDropFile:
      Problem("line 1 of " + startUp_.CommandTail + " names " + Quoted(session_.DropFilePath) +
                  ", which is of no kind the door reads",
              "name the drop file the board writes; its name picks the kind: " +
                  dropfiles::KindNames(", ", " or "));
      return;
    case NoSession::kRefused:
      RefusalProblem(*reading_.refusal);
      return;
  }
}

void Checker::RefusalProblem(const dropfiles::Refusal& refusal) {
  switch (refusal.why) {
    case dropfiles::Refusal::Why::kNoCaller:
      Problem("the drop file describes no caller: " + refusal.reason,
              "call in as a caller, so that the board writes the file for one");
      return;
    case dropfiles::Refusal::Why::kShortFileBeside:
      Problem("the PCBOARD.SYS beside " + session_.DropFilePath + " is too short",
              "have the board write PCBOARD.SYS with USERS.SYS: its record of 128 bytes");
      return;
  }
}

// A failure here is a stopping problem but does not end the check; the facts give the plays per
// day quoted as read.
void Checker::ReadGameLines() {
  try {
    const GameConfig game = game::ReadGameLines(config_);
    Fact("plays per day", Quoted(game.playsPerDay));
    Fact("minimum plays for the scoreboard", std::to_string(game.minPlaysForScoreboard));
  } catch (const platform::RuntimeError& error) {
    Problem("the configuration " + startUp_.CommandTail + " has no game lines (" +
                ErrorWords(error) + ")",
            "write it with qlconfig: after the four session lines (and GTUSER.BBS's port and "
            "node) come plays per day, a reserved number and the minimum plays");
  }
}

// ---- What the drop file gave

void Checker::EnvironmentFacts() {
  // Walks every name the readers asked for, in name order; an empty value counts as not set.
  for (const auto& [name, value] : environment_.asked()) {
    if (value.empty()) {
      // Names beginning GATEWERKS_DRIVE_ get the drive-letter message and all others the
      // path-macro one; both are warnings only.
      const bool drive = name.starts_with("GATEWERKS_DRIVE_");
      Fact("environment", name + " is not set");
      Problem(name + " is not set" +
                  (drive ? ": the drive letter is dropped from the DOS path"
                         : ": %" + name + "% becomes nothing in the drop file's path"),
              drive ? "set " + name + " to the directory the drive letter stands for"
                    : "have the door entry set " + name + " (env " + name + "=... qlexor ...)",
              false);
      continue;
    }
    Fact("environment", name + "=" + value);
    if (HoldsUnreplacedMacro(value)) {
      Problem(name + " is " + Quoted(value) + ": a macro the board did not replace",
              "run the check from the board's door entry, where the board replaces its "
              "macros, or write the directory out",
              false);
    }
  }
}

// Counts each line's end by kind: "\r\n" is CR LF, "\n" is LF, and any other non-empty end is CR.
// Empty ends are not counted, and the map lists CR, CR LF, LF in that order.
std::string LineEndsOf(const dropfiles::DropFileLines& lines) {
  std::map<std::string, int> counts;
  for (int n = 1; n <= lines.Count(); ++n) {
    const std::string& end = lines.LineEnd(n);
    if (!end.empty()) ++counts[end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : "CR"];
  }
  std::string text;
  for (const auto& [name, count] : counts) {
    // One kind alone is named bare, while mixed kinds get counts: 12 lines all ending CR LF give
    // "CR LF", but 11 CR LF and 1 LF give "11 CR LF, 1 LF".
    text += (text.empty() ? "" : ", ") + (counts.size() == 1 ? name : std::to_string(count) + " " + name);
  }
  if (text.empty()) text = "none";
  // A single line with no end reads "none, the last line without one".
  if (lines.Count() > 0 && lines.LineEnd(lines.Count()).empty()) text += ", the last line without one";
  if (!lines.EndOfFileMarks().empty()) text += ", a Ctrl-Z after the last line";
  return text;
}

std::string Checker::KindName() const {
  return Kind() ? std::string(Kind()->name) : "the drop file";
}

// Falls back to the path as given when AbsolutePath throws, so the fact is still recorded.
std::string OnDisk(const std::string& path) {
  try {
    return platform::AbsolutePath(path);
  } catch (const platform::RuntimeError&) {
    return path;
  }
}

// Each path through Run reaches this at most once, through DropFileFacts, DropFileFailed or
// NoSessionFromFiles, so the environment facts appear once; a configuration failure lists none.
void Checker::DropFileNamed() {
  EnvironmentFacts();
  // Without a known kind there is no drop file to name, but the environment facts above still
  // stand.
  if (Kind() == nullptr) return;
  Fact("drop file", OnDisk(session_.DropFilePath));
  Fact("drop file kind", KindName());
}

void Checker::DropFileFacts() {
  DropFileNamed();
  const dropfiles::PcboardFilesAsRead& pcb = session_.PcboardAsRead;
  // An empty path skips its fact, so only sessions that read these PCBoard files list them.
  if (!pcb.PcboardSysPath.empty()) Fact("PCBOARD.SYS", OnDisk(pcb.PcboardSysPath));
  if (!pcb.UsersFilePath.empty()) Fact("users file", OnDisk(pcb.UsersFilePath));
  if (const dropfiles::FileReadFirst& first = Kind()->readFirst) {
    Fact(std::string(dropfiles::KindOf(first.type)->name) + " read first",
         OnDisk(first.pathBeside(session_.DropFilePath)));
  }
  // Line count and line ends are given only when the drop file's lines were kept as read.
  if (session_.DropFileAsRead.Count() > 0) {
    Fact("drop file lines", std::to_string(session_.DropFileAsRead.Count()));
    Fact("drop file line ends", LineEndsOf(session_.DropFileAsRead));
  }
}

std::string Checker::LineOf(const dropfiles::ValuePlace& place) const {
  if (place.line == 0) return std::string(place.where);
  return "line " + std::to_string(place.line) + ", " +
         QuotedLine(session_.DropFileAsRead.RawLine(place.line));
}

void Checker::NameFacts() {
  const dropfiles::DropFileGuide* guide = Guide();
  // Both names come from asRead_, before SettleSessionValues, so the report shows what the player
  // would be called either way.
  const std::string realName = records::ShownName(asRead_.UserName);
  DoorSession withHandle = asRead_;
  // Trying the handle choice on a copy leaves asRead_ untouched for the real-name fact.
  dropfiles::ChoosePlayerName(withHandle, dropfiles::PlayerNameSource::kHandle);
  const std::string handleName = records::ShownName(withHandle.UserName);
  // A handle that is blank after trimming counts as absent, and the --alias line then reports the
  // real name.
  const bool handleTaken = !platform::Trim(asRead_.UserAlias).empty();
  const std::string realFrom = guide ? " (from " + LineOf(guide->name) + ")" : " (a local session)";
  const char* mark = " (this command line)";
  // The mark shows which of the two names this command line uses: the real name unless
  // request_.alias is set.
  Fact("player's name", Quoted(realName) + realFrom + (request_.alias ? "" : mark));
  // A kind that carries a handle reports it for --alias, and one without reports the real name. A
  // local session has no guide and gets no --alias line.
  if (guide && guide->handle.Carried()) {
    Fact("player's name with --alias",
         (handleTaken ? Quoted(handleName) + " (the handle, from " + LineOf(guide->handle) + ")"
                      : Quoted(realName) + " (the handle, " + LineOf(guide->handle) +
                            ", is empty: the real name)") +
             (request_.alias ? mark : ""));
  } else if (guide) {
    Fact("player's name with --alias",
         Quoted(realName) + " (" + KindName() + " carries no handle: the real name)" +
             (request_.alias ? mark : ""));
  }
  const std::string stored = request_.alias ? handleName : realName;
  // The stored name is the one the mark points at; a blank one is only a warning, since the door
  // still starts.
  if (platform::Trim(stored).empty()) {
    Problem("the drop file gives the caller no name" + (guide ? " (" + LineOf(guide->name) + ")" : ""),
            "see that the board writes " + KindName() + " in the form the door reads: every "
            "caller without a name would share one player",
            false);
  }
  // The raw name cut to kNameWidth is compared with the shown one, so a difference is put down to
  // replaced control characters.
  if (records::ShownName(asRead_.UserName) != asRead_.UserName.substr(0, records::kNameWidth)) {
    Fact("player's name", "control characters in the name are stored and shown as \"?\"");
  }
}

void Checker::MinutesAndAnsiFacts() {
  const dropfiles::DropFileGuide* guide = Guide();
  const std::string minutesFrom = guide ? " (from " + LineOf(guide->minutesLeft) + ")" : "";
  Fact("minutes left", std::to_string(session_.TimeLeftAtEntry) + minutesFrom);
  // Local sessions are left out; a remote caller with zero or fewer minutes is a stopping problem.
  if (!session_.LocalMode && session_.TimeLeftAtEntry <= 0) {
    Problem("the caller has no minutes left: the door would send him back at once",
            "see that the board writes the minutes left where " + KindName() + " has them");
  }
  // No guide means a local game, reported as ANSI. A kind with an ANSI flag reports it; otherwise
  // the door's terminal query decides.
  if (guide == nullptr) {
    Fact("ANSI", "yes (a game at the console)");
  } else if (guide->ansi.Carried()) {
    Fact("ANSI", std::string(session_.AnsiTerminal ? "yes" : "no") + ", from " +
                     LineOf(guide->ansi) +
                     "; the door still asks the caller's terminal (ESC [6n) and serves one "
                     "that answers");
  } else {
    Fact("ANSI", KindName() + " has no ANSI flag: the door asks the caller's terminal "
                 "(ESC [6n) and refuses one that does not answer");
  }
}

// ---- The caller's line

std::string DescriptorWords(const platform::DescriptorFacts& facts) {
  using platform::DescriptorNature;
  std::string words;
  // Closed returns at once without a name; every other nature gets the descriptor's name in
  // brackets when there is one.
  switch (facts.nature) {
    case DescriptorNature::kClosed: return "closed";
    case DescriptorNature::kTerminal: words = "a terminal"; break;
    case DescriptorNature::kSocket: words = "a socket"; break;
    case DescriptorNature::kPipe: words = "a pipe"; break;
    case DescriptorNature::kFile: words = "a file"; break;
    case DescriptorNature::kDevice: words = "a device"; break;
    case DescriptorNature::kDirectory: words = "a directory"; break;
  }
  return facts.name.empty() ? words : words + " (" + facts.name + ")";
}

void Checker::CallersLineFacts() {
  // Local sessions have no caller's line to test; otherwise PortOf picks the inherited descriptor,
  // standard input and output, or a serial port.
  if (session_.LocalMode) {
    LocalLogonFacts();
    return;
  }
  switch (doorkit::PortOf(session_, startUp_)) {
    case doorkit::CallersPort::kInheritedHandle: InheritedHandleFacts(); return;
    case doorkit::CallersPort::kStandardIo: StandardIoFacts(); return;
    case doorkit::CallersPort::kSerialPort: SerialPortFacts(); return;
  }
}

void Checker::LocalLogonFacts() {
  Fact("caller's line", "none: a game at the console");
  // A LOCAL command line asks for a console game, so nothing is wrong; a drop file that says local
  // logon without it gets the warning below.
  if (startUp_.LocalCommandLine()) return;
  // Kinds that hand over a descriptor say local by comm type 0; other kinds say it by port and
  // connect speed.
  const std::string says = Kind() && Kind()->handsOverDescriptor
                               ? "comm type 0 (line 1)"
                               : "port " + std::to_string(session_.ComPort) + ", connect speed " +
                                     Quoted(session_.ConnectSpeed);
  Problem("the drop file says a local logon (" + says + "): without /FD the door plays at its "
          "own console, not with the caller",
          "add /FD where the board hands the caller over on standard input and output "
          "(a pseudo-terminal)",
          false);
}

void Checker::InheritedHandleFacts() {
  const int handle = session_.CommHandle;
  const std::string named = "descriptor " + std::to_string(handle) + " (DOOR32.SYS line 2, comm type " +
                            std::to_string(session_.CommType) + ")";
  // handedOver tells what the descriptor was when the process started. Not open, or open but no
  // connected socket or terminal, stops the door; a connected socket or a terminal is taken as the
  // caller.
  switch (request_.handedOver.KindOf(handle)) {
    case platform::DescriptorKind::kNotHandedOver:
      Fact("caller's line", named + ": not open");
      Problem(named + " was not open when the door started: the board did not hand it over",
              "where the board runs the door on standard input and output (a pseudo-terminal), "
              "add /FD; otherwise let the board hand over its socket (Synchronet: I/O method "
              "Socket)");
      return;
    case platform::DescriptorKind::kOther:
    case platform::DescriptorKind::kListeningSocket:
    case platform::DescriptorKind::kUnconnectedSocket:
    case platform::DescriptorKind::kDatagramSocket:
      // DescribeDescriptor looks at the descriptor as it is now, while the kind in the switch came
      // from the start.
      Fact("caller's line", named + ": " + DescriptorWords(platform::DescribeDescriptor(handle)));
      Problem(named + platform::WhyNoCaller(request_.handedOver.KindOf(handle)),
              "add /FD, or see that DOOR32.SYS line 2 names the caller's socket");
      return;
    case platform::DescriptorKind::kSocket:
    case platform::DescriptorKind::kTerminal:
      Fact("caller's line", named + ", inherited: " +
                                DescriptorWords(platform::DescribeDescriptor(handle)));
      return;
  }
}

void Checker::StandardIoFacts() {
  // Also reached when DOOR32.SYS names no descriptor of its own, so /FD may be absent.
  const bool fd = platform::HasCommandWord(startUp_.CommandLine, "/FD");
  Fact("caller's line", std::string("standard input and output") +
                            (fd ? " (/FD)" : " (DOOR32.SYS names no descriptor of its own)"));
  const char* names[] = {"standard input", "standard output"};
  // Descriptor 0 is standard input and 1 standard output, matching names[].
  for (int n = 0; n < 2; ++n) {
    const platform::DescriptorFacts facts = platform::DescribeDescriptor(n);
    Fact(names[n], DescriptorWords(facts));
    using platform::DescriptorNature;
    // A closed descriptor stops the door. A device, file or directory is a problem too, stopping
    // except when standard output is a file.
    if (facts.nature == DescriptorNature::kClosed) {
      Problem(std::string(names[n]) + " is closed: the door would find no caller there "
              "(\"Fossil driver not initialized!\")",
              "let the board hand the caller over on standard input and output, or leave out "
              "/FD where it hands over a socket or a serial port");
    } else if (facts.nature == DescriptorNature::kDevice || facts.nature == DescriptorNature::kFile ||
               facts.nature == DescriptorNature::kDirectory) {
      // Output into a file may be the sysop keeping this report; input from
      // one or from a device (/dev/null) leaves the door no caller.
      const bool keptReport = n == 1 && facts.nature == DescriptorNature::kFile;
      // Sending the check's output into a file makes standard output a file, only a warning; input
      // from /dev/null is a device and stops the door.
      Problem(std::string(names[n]) + " is " + DescriptorWords(facts) + ", where no caller can be",
              "leave out /FD where the board hands over a socket (DOOR32.SYS line 2) or a "
              "serial port",
              !keptReport);
    }
  }
}

void Checker::SerialPortFacts() {
  // Port 2, for example, gives "COM2" and the variable name GATEWERKS_COM2 in the advice; the
  // device path itself comes from SerialDevicePath.
  const std::string device = platform::SerialDevicePath(session_.ComPort);
  const std::string port = "COM" + std::to_string(session_.ComPort);
  Fact("caller's line", port + ", the device " + device);
  const std::string variable = "GATEWERKS_" + port;
  // A missing device ends the checks of this port, since access cannot then be tested; both cases
  // stop the door.
  if (!platform::FileExists(device)) {
    Problem("the device " + device + " of " + port + " is not there",
            "set " + variable + " to the device of the node's line, or add /FD where the board "
            "hands the caller over on standard input and output");
    return;
  }
  if (!platform::MayReadAndWrite(device)) {
    Problem("the board's user may not use the device " + device,
            "add the board's user to the device's group (dialout)");
  }
}

// ---- Files

std::string AccessWords(WriteAccess access) {
  // One phrase per WriteAccess value; the empty string after the switch covers a value outside the
  // enumerators.
  switch (access) {
    case WriteAccess::kMayWrite: return "the board's user may write it";
    case WriteAccess::kFileReadOnly: return "read-only for the board's user";
    case WriteAccess::kDirectoryReadOnly: return "its directory takes no new file from the board's user";
    case WriteAccess::kNoDirectory: return "its directory is missing";
    case WriteAccess::kProgramInTheWay: return "a program has its name";
    case WriteAccess::kNotAFile: return "no regular file";
  }
  return "";
}

void Checker::BoardFilesWrittenBack() {
  const dropfiles::DropFileKind* kind = Kind();
  // Only kinds with a write function give files back. PCBoard sessions write PCBOARD.SYS and the
  // users file in place, plus USERS.SYS when one was read, and every other kind replaces its drop
  // file.
  if (kind == nullptr || kind->write == nullptr) return;
  const dropfiles::PcboardFilesAsRead& pcb = session_.PcboardAsRead;
  std::vector<std::pair<std::string, WriteWay>> files;
  if (!pcb.PcboardSysPath.empty()) {
    files = {{pcb.PcboardSysPath, WriteWay::kInPlace}, {pcb.UsersFilePath, WriteWay::kInPlace}};
    if (!pcb.UsersSysPath.empty()) files.emplace_back(pcb.UsersSysPath, WriteWay::kInPlace);
  } else {
    files = {{session_.DropFilePath, WriteWay::kReplaced}};
  }
  for (const auto& [path, way] : files) {
    const WriteAccess access = platform::WriteAccessOf(path, way);
    Fact("written back at the end", OnDisk(path) + ": " + AccessWords(access));
    // Each file the door could not write back is a stopping problem.
    if (access != WriteAccess::kMayWrite) {
      Problem("the door could not give the board " + OnDisk(path) + " back (" + AccessWords(access) + ")",
              "run the door as the user the board runs as, or let that user write the file and "
              "its directory");
    }
  }
}

// Checks in order: present, readable, not empty. The first that fails gives its fact and a
// stopping problem and ends the checks of that file.
void Checker::InputFile(std::string_view name, std::string_view use) {
  const std::string topic(name);
  if (!platform::FileExists(name)) {
    Fact(topic, "missing");
    Problem(topic + " is missing from the door directory (" + std::string(use) + ")",
            "copy it from the examples into the door directory");
    return;
  }
  const std::string onDisk = OnDisk(std::string(name));
  if (!platform::FileReadable(name)) {
    Fact(topic, onDisk + ": may not be read");
    Problem(topic + " may not be read by the board's user, or is no regular file",
            "make it a text file the board's user may read");
    return;
  }
  if (platform::FileLength(name) == 0) {
    Fact(topic, onDisk + ": empty");
    Problem(topic + " is empty (" + std::string(use) + ")", "copy it from the examples");
    return;
  }
  Fact(topic, onDisk + ": read by the door, readable");
}

void Checker::DoorFile(std::string_view name, std::string_view use, WriteWay way, bool stops) {
  const std::string topic(name);
  // Access is judged by the way the file is written, in place or replaced, even when the file is
  // not there yet; stops says whether a failure blocks the session.
  const WriteAccess access = platform::WriteAccessOf(name, way);
  const bool there = platform::FileExists(name);
  const std::string state = there ? OnDisk(topic) : "not there yet";
  Fact(topic, state + ", " + std::string(use) + ": " + AccessWords(access));
  if (access == WriteAccess::kMayWrite) return;
  const std::string change =
      access == WriteAccess::kProgramInTheWay
          ? "keep the program outside the door directory, or name it qlexor in small letters"
          : "make the door directory and its files the board's user's (chown -R)";
  Problem("the door could not write " + topic + " (" + AccessWords(access) + ")", change, stops);
}

void Checker::DoorDirectoryFacts() {
  Fact("door directory", platform::MayMakeFilesIn(".")
                             ? "the board's user may make files in it"
                             : "the board's user may not make files in it");
  // The door replaces its files through new ones, so a directory that takes no new file stops the
  // door.
  if (!platform::MayMakeFilesIn(".")) {
    Problem("the door directory takes no new file from the board's user: the door replaces "
            "its files through new ones",
            "make the door directory the board's user's (chown), writable by that user");
  }
  InputFile(kDictionaryFile, "the words the game knows");
  InputFile(kHelpFile, "the text the ? key shows");
  // The player file, the lock and the error log are written in place; every other door file is
  // replaced.
  DoorFile(records::kHighScoreFile, "the month and the champion", WriteWay::kReplaced, true);
  DoorFile(records::kPlayerFile, "the players of the month", WriteWay::kInPlace, true);
  DoorFile(records::kAveragesFile, "a list", WriteWay::kReplaced, true);
  DoorFile(records::kBestScoresFile, "a list", WriteWay::kReplaced, true);
  DoorFile(records::kColourBulletin, "the colour bulletin", WriteWay::kReplaced, true);
  DoorFile(records::kPlainBulletin, "the plain bulletin", WriteWay::kReplaced, true);
  DoorFile(records::kOldColourBulletin, "last month's colour bulletin", WriteWay::kReplaced, true);
  DoorFile(records::kOldPlainBulletin, "last month's plain bulletin", WriteWay::kReplaced, true);
  DoorFile(records::kLockFile, "the nodes' lock", WriteWay::kInPlace, true);
  // A lock held elsewhere is only a fact, since another node playing is no fault.
  if (platform::LockHeldElsewhere(records::kLockFile)) {
    Fact(std::string(records::kLockFile), "held now by another node (a game in progress)");
  }
  // The error log is the one door file whose failure is only a warning.
  DoorFile(doorkit::kErrorLog, "the error log", WriteWay::kInPlace, false);
}

// Bytes a round may need: the player's new record and the rewritten lists
// and bulletins.
constexpr std::uint64_t kRoomForARound = 64 * 1024;

void Checker::RoomFacts() {
  // Free space below 64 KiB (65536 bytes) stops the door; an unknown free space or file size limit
  // skips its part.
  if (const auto free = platform::FreeBytesAt(".")) {
    Fact("room on the disk", std::to_string(*free / 1024) + " KiB");
    if (*free < kRoomForARound) {
      Problem("the door directory's disk is all but full", "make room on it");
    }
  }
  const auto limit = platform::FileSizeLimit();
  if (!limit) return;
  Fact("file size limit", std::to_string(*limit) + " bytes");
  // A missing player file counts as 0 bytes, so the test then asks whether one record fits at all.
  const std::uint64_t players = platform::FileExists(records::kPlayerFile)
                                    ? static_cast<std::uint64_t>(platform::FileLength(records::kPlayerFile))
                                    : 0;
  // Example: with a limit of 10000 bytes and a player file of 9990 bytes, any record longer than
  // 10 bytes passes the limit, so no new player could be added.
  if (players + records::kPlayerRecordLength > *limit) {
    Problem("the file size limit of " + std::to_string(*limit) + " bytes leaves no room for a "
            "new player in " + std::string(records::kPlayerFile) + " (" + std::to_string(players) +
                " bytes)",
            "raise the limit the board starts its doors with (ulimit -f)");
  }
}

void Checker::LeagueFacts() {
  // Without league settings nothing is said of leagues, and every league problem is a warning.
  if (!league::LeagueSettingsPresent()) return;
  // A LeagueError means the settings were read but are wrong, and a RuntimeError means they could
  // not be read; each gets its own advice.
  try {
    const league::LeagueSettings settings = league::LoadSettings();
    Fact("league", Quoted(settings.league) + ", board " + settings.board + ", " +
                       std::to_string(settings.members.size()) + " members");
    Fact("league inbound", settings.inbound);
    Fact("league outbound", settings.outbound);
    Fact("league secret key", settings.secretKey);
    // A secret key that cannot be read is a warning pointing at the JOIN command.
    if (!platform::FileReadable(settings.secretKey)) {
      Problem("the league's secret key " + settings.secretKey + " cannot be read",
              "run qlexor JOIN in the door directory", false);
    }
  } catch (const league::LeagueError& error) {
    Problem(std::string("the league's settings: ") + error.what(),
            "correct " + std::string(league::kSettingsFile) + " as the league's coordinator sent it",
            false);
  } catch (const platform::RuntimeError& error) {
    Problem(std::string("the league's settings: ") + ErrorWords(error),
            "let the board's user read " + std::string(league::kSettingsFile), false);
  }
}

CheckReport Checker::Run() {
  // Order matters: the command line gives the configuration's name, the session reading needs it,
  // and the name, minutes, line and write-back facts need a read session. The directory, room and
  // league checks run whatever came before.
  Fact("door directory", OnDisk("."));
  ReadCommandLine();
  const bool read = ReadSession();
  // The game's lines follow the session's, where those were read.
  if (read || reading_.step == doorkit::SessionReading::Step::kDropFile) {
    if (read) {
      DropFileFacts();
      NameFacts();
      MinutesAndAnsiFacts();
      CallersLineFacts();
      BoardFilesWrittenBack();
    }
    ReadGameLines();
  }
  DoorDirectoryFacts();
  RoomFacts();
  LeagueFacts();
  // Moving the report out leaves the Checker spent.
  return std::move(report_);
}

}  // namespace

bool CheckReport::SessionWouldStart() const {
  // Warnings never count, and an empty problem list means a session would start.
  return std::none_of(problems.begin(), problems.end(),
                      [](const CheckProblem& p) { return p.stopsTheDoor; });
}

// A fresh Checker for each call, so nothing carries over from one check to the next.
CheckReport CheckDoor(const CheckRequest& request) { return Checker(request).Run(); }

std::string CheckReportText(const CheckReport& report) {
  // All facts come first, then each problem with its change, then one closing line chosen by
  // SessionWouldStart.
  std::string text = "What the door understood:\n";
  for (const CheckFact& fact : report.facts) text += "  " + fact.topic + ": " + fact.text + "\n";
  for (const CheckProblem& problem : report.problems) {
    text += std::string(problem.stopsTheDoor ? "Problem: " : "Warning: ") + problem.what + "\n";
    text += "  change: " + problem.change + "\n";
  }
  text += report.SessionWouldStart() ? "A session would start.\n"
                                     : "A session would not start, or would end in GWERKS.ERR.\n";
  return text;
}

std::optional<std::string> CheckedCommandTail(std::string_view commandTail) {
  const std::string line = CommandWord(commandTail);
  // Accepts only CHECK alone or CHECK and a space, as CommandWord renders it, so "CHECKS" gives
  // nullopt. The rest after the five letters is returned trimmed: "CHECK QLEXOR.CFG /FD" gives
  // "QLEXOR.CFG /FD", and a bare "CHECK" gives an empty string.
  if (line != "CHECK" && !line.starts_with("CHECK ")) return std::nullopt;
  const std::string_view raw = platform::TrimLeft(commandTail);
  return std::string(platform::Trim(raw.substr(5)));
}

}  // namespace game
