// "qlexor CHECK" as a sysop runs it before the first caller: on every real
// drop file boards wrote, started the way the board's door entry starts the
// door, and on each of the faults the door meets from careless boards and
// set-ups. The report names what the door understood and every problem; it
// ends 0 when a session would start, 1 otherwise; and the door directory
// and the board's files are exactly as they were: the same bytes, the same
// modification times, no file more.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;
namespace fs = std::filesystem;

// Where the test's runner keeps what the program wrote off the line.
constexpr const char* kRunnersLog = ".door-run.log";

// Every entry below a directory (but the runner's log): its kind and
// modification time, and for a regular file its bytes, for a link where it
// points.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  // Each entry maps a full path to one text of its kind, modification time and contents, so two
  // snapshots compare with plain string equality.
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    const std::string path = entry.path().string();
    // The runner writes its own log during the run, so without this skip every check would show
    // one changed file.
    if (entry.path().filename() == kRunnersLog) continue;
    struct stat st {};
    // lstat describes a link itself and not its target, so a DOOR32.SYS linked to /dev/zero is
    // recorded by its mode and target text and is never read.
    lstat(path.c_str(), &st);
    // The modification time goes down to nanoseconds, so a file rewritten with the same bytes
    // still counts as changed. For example, a regular file might give "33188 1710417600.5 "
    // followed by its bytes.
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) +
                        "." + std::to_string(st.st_mtim.tv_nsec) + " ";
    // Only regular files are read. A FIFO with no writer would block a read, so FIFOs are compared
    // by mode and time alone.
    if (S_ISREG(st.st_mode)) state += testsupport::ReadFile(path);
    if (S_ISLNK(st.st_mode)) state += fs::read_symlink(entry.path()).string();
    // Keying by full path lets CheckUnchanged pair each entry before the run with the same entry
    // after it.
    entries[path] = state;
  }
  return entries;
}

// The name is a path under the samples' folder, such as "DOOR.SYS/cycon-odyssey-52line.sys", and
// the sample's bytes come back whole.
std::string Sample(const std::string& name) {
  return platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) + "/" + name);
}

// What the check printed: on the caller's line, or (where the board hands
// the caller over elsewhere) in what the program wrote off the line.
std::string Report(DoorRun& check) { return check.bytes() + check.Log(); }

// Holds what CheckUnchanged hands back: the door's exit code and the check's report, taken from
// the caller's line and from the runner's log together.
struct CheckRun {
  int exitCode;
  std::string report;
};

// Runs the check in the prepared directory and proves it changed nothing.
CheckRun CheckUnchanged(const testsupport::TempDir& dir, testsupport::DoorRunOptions options) {
  // The baseline is taken after every preparation step, so files that a case wrote, removed or
  // turned into FIFOs count as the board's own.
  const auto before = Snapshot(dir.path());
  DoorRun check(std::move(options));
  // The exit code is waited for within a 20-second bound.
  const int exitCode = check.Exit(std::chrono::seconds(20));
  // The second snapshot waits until the run has settled, so it records the directory's final
  // state.
  check.Settle(std::chrono::milliseconds(100));
  const auto after = Snapshot(dir.path());
  // The first loop collects paths that are new or differ. The second collects paths that are gone.
  // A lock file or GWERKS.ERR that the check created would therefore show up here.
  std::vector<std::string> changed;
  for (const auto& [path, state] : after) {
    if (!before.contains(path) || before.at(path) != state) changed.push_back(path);
  }
  for (const auto& [path, state] : before) {
    if (!after.contains(path)) changed.push_back(path);
  }
  // A failure lists the paths but does not stop the test, so the exit code and report are still
  // checked by the caller.
  EXPECT_TRUE(changed.empty()) << "the check changed " << ::testing::PrintToString(changed);
  return {exitCode, Report(check)};
}

// Each of the words is in the report.
void ExpectSaid(const CheckRun& run, const std::vector<std::string>& said) {
  // Each phrase is a plain substring search anywhere in the report. Order is not checked, and a
  // phrase may match inside a longer line.
  for (const std::string& words : said) {
    EXPECT_NE(run.report.find(words), std::string::npos) << words << "\n" << run.report;
  }
}

// PCBDIR points at the node1 folder, so a configuration that names "%PCBDIR%/DOOR32.SYS" finds the
// drop file there. The caller's line is a socket on standard I/O, and the clock is fixed.
testsupport::DoorRunOptions Board(const testsupport::TempDir& dir,
                                  std::vector<std::string> arguments) {
  return {.directory = dir.path(),
          .arguments = std::move(arguments),
          .line = DoorLine::kStandardSocket,
          .fakeTime = "2024-03-14 12:00:00",
          .environment = {{"PCBDIR", dir.File("node1")}}};
}

// ---- Every real drop file, as the recipes start the door (/FD, the
// configuration naming the node's file through %PCBDIR%). The values are
// those of the files' own lines.

struct SampleCase {
  // The path is relative to the samples' folder and is also used to name the test case.
  const char* sample;    // under the samples' folder
  const char* fileName;  // as the board names it
  const char* kind;      // the kind the door reads
  // The name is written as the report quotes it, with any trailing blank kept, as in "anubis ".
  const char* name;      // the player's name as stored
  const char* minutes;
  // The line ends are written as the report words them, for example "CR LF", "LF" or "11 CR LF, 44
  // LF".
  const char* lineEnds;
};

// gtest shows a failing case by its sample path instead of dumping the struct's fields.
void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.sample; }

class RealDropFiles : public ::testing::TestWithParam<SampleCase> {};

// Each real sample is placed in node1 under the name the board gives it, and the check must
// understand it, exit 0, report no problem and change no byte.
TEST_P(RealDropFiles, AreUnderstoodAndLeftAsTheBoardWroteThem) {
  const SampleCase& c = GetParam();
  testsupport::TempDir dir;
  fs::create_directory(dir.File("node1"));
  // The configuration's first line reaches the drop file through %PCBDIR%, the way a board's door
  // entry would.
  testsupport::PrepareDoorDirectory(dir.path(), std::string("%PCBDIR%/") + c.fileName);
  dir.Write(std::string("node1/") + c.fileName, Sample(c.sample));
  // The extra DOOR.SYS is part of the snapshot too, so it must also come back untouched.
  if (std::string(c.kind) == "USERINFO.DAT") {
    dir.Write("node1/DOOR.SYS", Sample("DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys"));
  }
  const CheckRun run = CheckUnchanged(dir, Board(dir, {"CHECK", "QLEXOR.CFG", "/FD"}));
  EXPECT_EQ(run.exitCode, 0) << run.report;
  // The closing blank after the minutes keeps "60" from matching the start of "600". The closing
  // CR LF after the line ends keeps "LF" from matching "LF, the last line without one".
  ExpectSaid(run, {"drop file: " + dir.File("node1/") + c.fileName,
                   std::string("drop file kind: ") + c.kind,
                   std::string("player's name: \"") + c.name + "\"",
                   std::string("minutes left: ") + c.minutes + " ",
                   std::string("drop file line ends: ") + c.lineEnds + "\r\n",
                   "caller's line: standard input and output (/FD)", "standard input: a socket",
                   "A session would start."});
  // Even a sample that passes every phrase fails here if the report names any problem at all.
  EXPECT_EQ(run.report.find("Problem:"), std::string::npos) << run.report;
}

constexpr const char* kCrLf = "CR LF";
constexpr const char* kLfUnended = "LF, the last line without one";

INSTANTIATE_TEST_SUITE_P(
    Samples, RealDropFiles,
    ::testing::Values(
        SampleCase{"CALLINFO.BBS/DOCEXAMPLE-wildcat-synchronet-wiki-36line.bbs", "CALLINFO.BBS", "CALLINFO.BBS",
                   "Jim Harrer", "120", kCrLf},
        SampleCase{"DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys", "DOOR.SYS", "DOOR.SYS", "Rick Greer", "126",
                   kCrLf},
        SampleCase{"DOOR.SYS/cycon-odyssey-52line.sys", "DOOR.SYS", "DOOR.SYS", "CORPORAL CLEGG", "32756",
                   kCrLf},
        SampleCase{"DOOR.SYS/edandd-31line-plus-comments.sys", "DOOR.SYS", "DOOR.SYS", "John Stephenson",
                   "1440", kCrLf},
        SampleCase{"DOOR.SYS/mg-advent-lowercase-crlf-yyyy.sys", "door.sys", "DOOR.SYS", "Robbie Whiting",
                   "33", kCrLf},
        SampleCase{"DOOR.SYS/space-ace-55line-mixed-eol.sys", "DOOR.SYS", "DOOR.SYS", "BEAN ZILLA", "452",
                   "11 CR LF, 44 LF"},
        SampleCase{"DOOR32.SYS/ec2game-talisman.sys", "door32.sys", "DOOR32.SYS", "Mason Green", "90",
                   kLfUnended},
        SampleCase{"DOOR32.SYS/ghostnet-app-example.sys", "DOOR32.SYS", "DOOR32.SYS", "James Coyle", "58",
                   kLfUnended},
        SampleCase{"DOOR32.SYS/mg-advent-test.sys", "door32.sys", "DOOR32.SYS", "John Smith", "60", kLfUnended},
        SampleCase{"DOOR32.SYS/toilet-redux-talisman.sys", "door32.sys", "DOOR32.SYS", "Robbie Whiting", "90",
                   kLfUnended},
        SampleCase{"DORINFO1.DEF/DOCEXAMPLE-remoteaccess-BAUD-R-13line.def", "DORINFO1.DEF", "DORINFOx.DEF",
                   "JOHN PARLIN", "60", kCrLf},
        SampleCase{"DORINFO1.DEF/DOCEXAMPLE-synchronet-wiki-13line.def", "DORINFO1.DEF", "DORINFOx.DEF",
                   "Jose Canseco", "60", kCrLf},
        SampleCase{"DORINFO1.DEF/jezebel.def", "DORINFO1.DEF", "DORINFOx.DEF", "Jason Kessler", "60", kCrLf},
        SampleCase{"DORINFO1.DEF/opendoors-example.def", "DORINFO1.DEF", "DORINFOx.DEF", "TEST USER", "60", "LF"},
        // The first name and an empty last name, joined by a blank.
        SampleCase{"DORINFO1.DEF/sonic-bbs-lowercase-name.def", "dorinfo1.def", "DORINFOx.DEF", "anubis ", "19",
                   kCrLf},
        SampleCase{"DORINFO1.DEF/toilet-redux-crlf-00baud.def", "DORINFO1.DEF", "DORINFOx.DEF", "TEST USER", "60",
                   kCrLf},
        SampleCase{"TRIBBS.SYS/DOCEXAMPLE-swag-jsdoor-18line.sys", "TRIBBS.SYS", "TRIBBS.SYS", "Sean Laurent",
                   "60", kCrLf},
        SampleCase{"TRIBBS.SYS/DOCEXAMPLE-tribbs-doc-via-citadel-20line.sys", "TRIBBS.SYS", "TRIBBS.SYS",
                   "Mark Goodwin", "60", kCrLf},
        SampleCase{"USERINFO.DAT/DOCEXAMPLE-uparm11-18line.dat", "USERINFO.DAT", "USERINFO.DAT", "DOUG MCCLELLAN",
                   "358", kCrLf},
        SampleCase{"USERINFO.DAT/DOCEXAMPLE-wildcat30-wc30rec-18line.dat", "USERINFO.DAT", "USERINFO.DAT",
                   "Jim Harrer", "52", kCrLf}),
    [](const ::testing::TestParamInfo<SampleCase>& info) {
      std::string name;
      // Each character other than a letter or digit becomes an underscore, so
      // "DOOR.SYS/cycon-odyssey-52line.sys" becomes the gtest name
      // "DOOR_SYS_cycon_odyssey_52line_sys".
      for (const char c : std::string(info.param.sample)) name += std::isalnum(c) ? c : '_';
      return name;
    });

// ---- The faults: each named in the report, with the exit code a script
// of the sysop's can go by.

// A DOOR32.SYS of a caller with 60 minutes: comm type, handle and name as given.
std::string Door32Sys(const std::string& commType, const std::string& handle,
                      const std::string& name, const std::string& minutes = "60",
                      const std::string& alias = "ada") {
  std::string text;
  for (const std::string& line : {commType, handle, std::string("38400"), std::string("Board"),
                                  std::string("1"), name, alias, std::string("30"), minutes,
                                  std::string("1"), std::string("1")}) {
    text += line + "\n";
  }
  return text;
}

// A fault case gives its preparation, the exit code the check must return, and the phrases the
// report must contain.
struct Fault {
  const char* name;
  std::function<void(const testsupport::TempDir&, testsupport::DoorRunOptions&)> prepare;
  int exitCode;
  std::vector<std::string> said;  // each in the report
  // When this is true, the test takes QLEXOR.LCK itself before the check runs and keeps it until
  // the test ends.
  bool otherNodePlaying = false;  // another node holds the game's lock meanwhile
};

void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class Faults : public ::testing::TestWithParam<Fault> {};

TEST_P(Faults, AreNamedWithWhatToChange) {
  const Fault& f = GetParam();
  testsupport::TempDir dir;
  fs::create_directory(dir.File("node1"));
  testsupport::PrepareDoorDirectory(dir.path(), "%PCBDIR%/DOOR32.SYS");
  // The default is comm type 2 with handle 0, a 60-minute "Ada Caller". Cases that need something
  // else overwrite it in their preparation.
  dir.Write("node1/DOOR32.SYS", Door32Sys("2", "0", "Ada Caller"));
  testsupport::DoorRunOptions options = Board(dir, {"CHECK", "QLEXOR.CFG", "/FD"});
  // The preparation runs after the defaults, so it can replace or remove them, and before
  // CheckUnchanged's first snapshot, so its results form the baseline.
  f.prepare(dir, options);
  std::optional<testsupport::OtherNodesLock> otherNode;
  if (f.otherNodePlaying) {
    // The lock must really be held, or a case expecting "held now by another node" could pass for
    // the wrong reason. The snapshot also includes the lock file, so the check must leave it
    // alone.
    ASSERT_TRUE(otherNode.emplace(dir.File("QLEXOR.LCK")).held());
  }
  const CheckRun run = CheckUnchanged(dir, options);
  EXPECT_EQ(run.exitCode, f.exitCode) << run.report;
  ExpectSaid(run, f.said);
  // This guards the report against escape sequences, above all the case whose name is an escape
  // sequence.
  EXPECT_EQ(run.report.find('\x1b'), std::string::npos) << "no escape reaches the sysop's terminal";
}

using Prepare = std::function<void(const testsupport::TempDir&, testsupport::DoorRunOptions&)>;

Prepare WriteFile(std::string name, std::string bytes) {
  // The name and bytes are captured by value, because the lambda runs long after FaultCases has
  // returned.
  return [name, bytes](const testsupport::TempDir& dir, testsupport::DoorRunOptions&) {
    dir.Write(name, bytes);
  };
}

Prepare Fifo(std::string name) {
  return [name](const testsupport::TempDir& dir, testsupport::DoorRunOptions&) {
    // mkfifo fails on a path that already exists, so the prepared regular file is removed first. A
    // failed ASSERT inside the lambda ends only the lambda, and the test carries on with a fatal
    // failure recorded.
    fs::remove(dir.File(name));
    ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
  };
}

// The check runs as an ordinary user, the board's (root may write anything).
Prepare AsBoardsUser(std::function<void(const testsupport::TempDir&)> permissions) {
  return [permissions](const testsupport::TempDir& dir, testsupport::DoorRunOptions& options) {
    // First everything is opened to the unprivileged user: directories get 0777 because they need
    // the execute bit to be entered, and files get 0666.
    testsupport::OpenToEveryone(dir.path());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
      chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    // The case's own narrowing comes after the opening up, so the loop above cannot undo it.
    permissions(dir);
    options.unprivileged = true;
  };
}

// Both endings are searched as substrings, and "A session would start." never occurs inside the
// stopping phrase.
const char* const kStops = "A session would not start";
const char* const kStarts = "A session would start.";

// A case that stops a session expects exit 1. A case that only warns expects exit 0 and kStarts.
std::vector<Fault> FaultCases() {
  return {
      {"NoConfiguration", [](const auto& dir, auto&) { fs::remove(dir.File("QLEXOR.CFG")); }, 1,
       {"Problem: there is no configuration QLEXOR.CFG here", "change: start the door", kStops}},
      {"ConfigurationAFifo", Fifo("QLEXOR.CFG"), 1, {"it is no regular file", kStops}},
      {"ConfigurationOfThreeLines", WriteFile("QLEXOR.CFG", "DOOR32.SYS\r\nBoard\r\nAda\r\n"), 1,
       {"ends before its session lines", "qlconfig QLEXOR.CFG", kStops}},
      {"ConfigurationWithoutTheGameLines",
       WriteFile("QLEXOR.CFG", "%PCBDIR%/DOOR32.SYS\r\nBoard\r\nAda\r\nLovelace\r\n"), 1,
       {"has no game lines", kStops}},
      {"DropFileOfNoKnownKind", WriteFile("QLEXOR.CFG", "C:\\BBS\\EXITINFO.BBS\r\nB\r\nA\r\nL\r\n5\r\n0\r\n1\r\n"),
       1, {"names \"C:\\BBS\\EXITINFO.BBS\", which is of no kind the door reads", kStops}},
      {"PcbdirNotSet",
       [](const auto&, auto& options) { options.environment.clear(); }, 1,
       {"Warning: PCBDIR is not set", "the drop file /DOOR32.SYS is not there", kStops}},
      {"BoardsMacroNotReplaced",
       [](const auto&, auto& options) { options.environment = {{"PCBDIR", "%n"}}; }, 1,
       {"Warning: PCBDIR is \"%n\": a macro the board did not replace", "is not there", kStops}},
      {"EmptyDoor32Sys", WriteFile("node1/DOOR32.SYS", ""), 1,
       {"ends before the lines the door needs (error 62", kStops}},
      {"ThreeLineDoor32Sys", WriteFile("node1/DOOR32.SYS", "2\n0\n38400\n"), 1,
       {"ends before the lines the door needs", kStops}},
      {"DoorSysCutShortByACtrlZ",
       [](const auto& dir, auto&) {
         // The configuration now names DOOR.SYS, followed by the game lines that the three-line
         // and four-line configurations lack.
         dir.Write("QLEXOR.CFG", "%PCBDIR%/DOOR.SYS\r\nB\r\nA\r\nL\r\n5\r\n0\r\n1\r\n");
         // A Ctrl-Z after six lines cuts the file short, although its bytes run on.
         dir.Write("node1/DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\n\x1a");
       },
       1, {"drop file kind: DOOR.SYS", "ends before the lines the door needs", kStops}},
      {"Door32SysAFifo", Fifo("node1/DOOR32.SYS"), 1, {"is no regular file (error 75", kStops}},
      {"Door32SysALinkToAnEndlessDevice",
       [](const auto& dir, auto&) {
         fs::remove(dir.File("node1/DOOR32.SYS"));
         // Reading this link would never reach an end, and the door must refuse it as no regular
         // file. The snapshot records only the link's target.
         fs::create_symlink("/dev/zero", dir.File("node1/DOOR32.SYS"));
       },
       1, {"is no regular file (error 75", kStops}},
      {"DictionaryAFifo", Fifo("QLEXOR.Dic"), 1,
       {"QLEXOR.Dic may not be read by the board's user, or is no regular file", kStops}},
      {"DictionaryMissing", [](const auto& dir, auto&) { fs::remove(dir.File("QLEXOR.Dic")); }, 1,
       {"QLEXOR.Dic is missing", kStops}},
      {"ShortPcboardSysBesideUsersSys",
       [](const auto& dir, auto&) {
         dir.Write("QLEXOR.CFG", "%PCBDIR%/USERS.SYS\r\nB\r\nA\r\nL\r\n5\r\n0\r\n1\r\n");
         // A PCBOARD.SYS of 100 blanks sits beside the configured USERS.SYS, and the report must
         // call it too short.
         dir.Write("node1/PCBOARD.SYS", std::string(100, ' '));
         dir.Write("node1/USERS.SYS", std::string(258, ' '));
       },
       1, {"Problem: the PCBOARD.SYS beside", "is too short", kStops}},
      {"DoorDirectoryReadOnlyForTheBoardsUser",
       AsBoardsUser([](const auto& dir) { chmod(dir.path().c_str(), 0555); }), 1,
       {"the door directory takes no new file from the board's user", kStops}},
      {"PlayerFileReadOnlyForTheBoardsUser",
       AsBoardsUser([](const auto& dir) {
         dir.Write("QLEXOR.USR", testsupport::StoredPlayer("Ada Caller", 5, 1, 5));
         // The player file exists but is read-only, so saving the caller's record would fail.
         chmod(dir.File("QLEXOR.USR").c_str(), 0444);
       }),
       1, {"the door could not write QLEXOR.USR (read-only for the board's user)", kStops}},
      {"DropFileReadOnlyForTheBoardsUser",
       AsBoardsUser([](const auto& dir) { chmod(dir.File("node1/DOOR32.SYS").c_str(), 0444); }), 1,
       {"Problem: the door could not give the board ", "DOOR32.SYS back (read-only for the board's user)", kStops}},
      {"AProgramNamedAsThePlainBulletin",
       [](const auto& dir, auto&) {
         // An executable script takes the plain bulletin's name, and the report must advise naming
         // it in small letters.
         dir.Write("QLEXOR", "#!/bin/sh\nexit 0\n");
         chmod(dir.File("QLEXOR").c_str(), 0755);
       },
       1, {"the door could not write QLEXOR (a program has its name)", "name it qlexor in small letters", kStops}},
      {"NoRoomForANewPlayer",
       [](const auto& dir, auto& options) {
         std::string players;
         // This writes 40 records of 100 bytes, 4000 bytes in all.
         for (int i = 0; i < 40; ++i) players += testsupport::StoredPlayer("Player " + std::to_string(i), 5, 1, 5);
         dir.Write("QLEXOR.USR", players);
         // Under a 4096-byte limit only 96 bytes remain, less than one more 100-byte record, so a
         // new player cannot be added.
         options.fileSizeLimit = 4096;
       },
       1, {"the file size limit of 4096 bytes leaves no room for a new player in QLEXOR.USR (4000 bytes)", kStops}},
      {"HandleTheBoardDidNotHandOver",
       [](const auto& dir, auto& options) {
         dir.Write("node1/DOOR32.SYS", Door32Sys("2", "9", "Ada Caller"));
         options.arguments = {"CHECK", "QLEXOR.CFG"};
       },
       1, {"descriptor 9 (DOOR32.SYS line 2, comm type 2) was not open when the door started", "add /FD", kStops}},
      {"HandleIsAListeningSocket",
       [](const auto& dir, auto& options) {
         dir.Write("node1/DOOR32.SYS", Door32Sys("2", "9", "Ada Caller"));
         options.arguments = {"CHECK", "QLEXOR.CFG"};
         options.line = testsupport::DoorLine::kInheritedSocket;
         // Descriptor 9 is handed over open, but as a listening socket rather than a connection.
         options.handed = testsupport::HandedSocket::kListening;
       },
       1, {"descriptor 9 (DOOR32.SYS line 2, comm type 2) is a listening socket, not a connection", "add /FD",
           kStops}},
      {"NoMinutesLeft", WriteFile("node1/DOOR32.SYS", Door32Sys("2", "0", "Ada Caller", "0")), 1,
       {"minutes left: 0", "the caller has no minutes left", kStops}},
      // A session starts, but not as the sysop meant.
      {"LocalLogonWithoutFd",
       [](const auto& dir, auto& options) {
         // Comm type 0 with handle -1 is a local logon. The session still starts, so the case
         // expects exit 0 with a warning.
         dir.Write("node1/DOOR32.SYS", Door32Sys("0", "-1", "Ada Caller"));
         options.arguments = {"CHECK", "QLEXOR.CFG"};
       },
       0, {"caller's line: none: a game at the console", "Warning: the drop file says a local logon (comm type 0", "add /FD", kStarts}},
      {"ANameOfBlanks", WriteFile("node1/DOOR32.SYS", Door32Sys("2", "0", "   ")), 0,
       {"Warning: the drop file gives the caller no name (line 6", kStarts}},
      {"AnEscapeSequenceForAName", WriteFile("node1/DOOR32.SYS", Door32Sys("2", "0", "Mal\x1b]52;c;aGk=\x07")), 0,
       {"player's name: \"Mal?]52;c;aGk=?\"", "control characters in the name are stored and shown as \"?\"", kStarts}},
      {"AMegabyteName", WriteFile("node1/DOOR32.SYS", Door32Sys("2", "0", std::string(1 << 20, 'M'))), 0,
       {"player's name: \"" + std::string(20, 'M') + "\" (from line 6", kStarts}},
      {"AnotherNodeHoldsTheLock", [](const auto&, auto&) {}, 0,
       {"QLEXOR.LCK: held now by another node", kStarts}, true},
      {"TheHandleWithAlias",
       [](const auto& dir, auto& options) {
         dir.Write("node1/DOOR32.SYS", Door32Sys("2", "-1", "Grace Hopper", "60", "Amazing Grace"));
         options.arguments = {"CHECK", "QLEXOR.CFG", "/FD", "--alias"};
       },
       0, {"player's name: \"Grace Hopper\" (from line 6, \"Grace Hopper\")\r\n",
           "player's name with --alias: \"Amazing Grace\" (the handle, from line 7, \"Amazing Grace\") (this command line)", kStarts}},
      {"NoHandleWithAlias",
       [](const auto& dir, auto& options) {
         dir.Write("node1/DOOR32.SYS", Door32Sys("2", "-1", "Grace Hopper", "60", ""));
         options.arguments = {"CHECK", "QLEXOR.CFG", "/FD", "--alias"};
       },
       0, {"player's name with --alias: \"Grace Hopper\" (the handle, line 7, \"\", is empty: the real name) (this command line)", kStarts}},
      {"BrokenLeagueSettings", WriteFile("QLEAGUE.CFG", "League = Northern Lights\r\nNo such line\r\n"), 0,
       {"Warning: the league's settings: ", kStarts}},
  };
}

// Each case is named after its name field, so failures read as, for example,
// Setups/Faults.NoMinutesLeft.
INSTANTIATE_TEST_SUITE_P(Setups, Faults, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
