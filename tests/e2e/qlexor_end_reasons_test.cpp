// The real door ending on a board's or a host's fault, and leaving its
// reason: in GWERKS.ERR, on standard error when GWERKS.ERR cannot be
// written, and in one line to a caller who is already on the line. And a
// DOOR32.SYS naming a socket handle the door did not inherit, or one that
// carries no caller: the door takes none of its own descriptors for the
// caller's line, it stops with error 68, names the handle and says what it
// found there.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/whole_file.h"
#include "support/child_run.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/temp_dir.h"

namespace {

// The sanitizers' run-time opens descriptors of its own (UBSan's type check
// tests memory through a pipe), so under them a door held to a handful of
// descriptors reports faults of the run-time, not its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

using testsupport::DoorLine;
using testsupport::DoorRun;
using testsupport::DoorRunOptions;
using testsupport::TempDir;

std::string SampleDoorSys() {
  return platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) +
                                 "/DOOR.SYS/DOCEXAMPLE-gap-doorsys-52line.sys");
}

// The sample with its line `number` (from 1) replaced.
std::string WithLine(const std::string& text, int number, const std::string& line) {
  std::size_t start = 0;
  for (int n = 1; n < number; ++n) start = text.find("\r\n", start) + 2;
  return text.substr(0, start) + line + text.substr(text.find("\r\n", start));
}

enum class Log { kErrorLog, kStandardError };

struct Fault {
  const char* name;
  void (*setUp)(const TempDir& dir, DoorRunOptions& options);
  bool playsRound;  // the fault meets the door at the end of a round
  Log where;        // where the door's line about it is found
  const char* logged;
  const char* callerReads;
};

void DropFileOfNoKnownKind(const TempDir& dir, DoorRunOptions&) {
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR99.SYS");
  dir.Write("DOOR99.SYS", SampleDoorSys());
}

void EmptyFirstConfigurationLine(const TempDir& dir, DoorRunOptions&) {
  dir.Write("QLEXOR.CFG", "\r\nThe Lexicon Board\r\nAda\r\nLovelace\r\n5\r\n0\r\n1\r\n");
}

void MinutesLineReadsSixty(const TempDir& dir, DoorRunOptions&) {
  dir.Write("DOOR.SYS", WithLine(SampleDoorSys(), 19, "sixty"));
}

void MissingDropFile(const TempDir& dir, DoorRunOptions&) {
  std::filesystem::remove(dir.File("DOOR.SYS"));
}

// The door's user may read the directory but not write in it.
void ReadOnlyDoorDirectory(const TempDir& dir, DoorRunOptions& options) {
  testsupport::OpenToEveryone(dir.path());
  chmod(dir.path().c_str(), 0555);
  options.unprivileged = true;
}

// Standard input and output and the log take three; one is left. (The
// fake clock's library would take descriptors of its own.)
void FourDescriptors(const TempDir&, DoorRunOptions& options) {
  options.descriptorLimit = 4;
  options.fakeTime.clear();
}

// The game's files of this month are there and small; the bulletins the
// round's end writes do not fit, and neither does another line in the
// error log, which is already as large as a file may be.
void DiskFullAtTheRoundsEnd(const TempDir& dir, DoorRunOptions& options) {
  dir.Write("QLEXOR.HI", "\"03\"\r\n\"Player 0\"\r\n5\r\n");
  std::string list;
  for (int i = 0; i < 10; ++i) list += "\"Player 0\",5,0\r\n";
  dir.Write("QLEXOR.TOT", list);
  dir.Write("GWERKS.ERR", std::string(1024, 'x'));
  options.fileSizeLimit = 1024;
}

class EndReasons : public ::testing::TestWithParam<Fault> {};

TEST_P(EndReasons, AreLoggedAndToldToTheCaller) {
  const Fault& fault = GetParam();
  TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR.SYS");
  dir.Write("DOOR.SYS", SampleDoorSys());
  DoorRunOptions options{.directory = dir.path(),
                         .arguments = {"QLEXOR.CFG", "/FD"},
                         .line = DoorLine::kStandardSocket,
                         .fakeTime = "2024-03-14 12:00:00"};
  fault.setUp(dir, options);
  if (kSanitizedBuild && options.descriptorLimit >= 0) {
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own";
  }
  DoorRun door(options);
  if (fault.playsRound) {
    ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
    testsupport::PlayRound(door);
  }
  EXPECT_TRUE(door.WaitFor([&] { return door.screen().Text().find(fault.callerReads) != std::string::npos; }))
      << door.screen().Text() << door.Log();
  EXPECT_EQ(door.Exit(), 0);
  const std::string log = fault.where == Log::kErrorLog ? dir.Read("GWERKS.ERR") : door.Log();
  EXPECT_NE(log.find(fault.logged), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EndReasons,
    ::testing::Values(
        Fault{"DropFileOfNoKnownKind", DropFileOfNoKnownKind, false, Log::kErrorLog,
              "Gatewerks: Configuration error! the drop file DOOR99.SYS is of no kind the door reads ON 03-14-2024",
              "Sorry, Q-Lexor cannot start: its configuration names no drop file it reads."},
        Fault{"EmptyFirstConfigurationLine", EmptyFirstConfigurationLine, false, Log::kErrorLog,
              "Gatewerks: Configuration error! line 1 of QLEXOR.CFG names no drop file ON 03-14-2024",
              "Sorry, Q-Lexor cannot start: its configuration names no drop file it reads."},
        Fault{"MinutesLineReadsSixty", MinutesLineReadsSixty, false, Log::kErrorLog,
              "Gatewerks: DOOR.SYS gives the caller 0 minutes left: the session ends at once ON 03-14-2024",
              "Sorry, but your time has expired!"},
        Fault{"MissingDropFile", MissingDropFile, false, Log::kErrorLog,
              "Gatewerks: ERROR #  53  in Line 30  ON 03-14-2024",
              "Sorry, Q-Lexor had to stop: File not found (error 53)."},
        Fault{"ReadOnlyDoorDirectory", ReadOnlyDoorDirectory, false, Log::kStandardError,
              "Gatewerks: ERROR #  70  in Line", "Sorry, Q-Lexor had to stop: Permission denied (error 70)."},
        Fault{"FourDescriptors", FourDescriptors, false, Log::kErrorLog, "Gatewerks: ERROR #  67  in Line",
              "Sorry, Q-Lexor had to stop: Too many files (error 67)."},
        Fault{"DiskFullAtTheRoundsEnd", DiskFullAtTheRoundsEnd, true, Log::kStandardError,
              "Gatewerks: ERROR #  61  in Line", "Sorry, Q-Lexor had to stop: Disk Full (error 61)."}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

struct WrongSocket {
  const char* name;
  testsupport::HandedSocket handed;
  const char* what;  // as the log says it
};

class HandleOfTheWrongKind : public ::testing::TestWithParam<WrongSocket> {};

// A DOOR32.SYS whose handle the board did hand over, but as a socket that
// carries no caller: one that listens, one never connected, one of
// datagrams. The door stops with error 68 and the log says what it found.
TEST_P(HandleOfTheWrongKind, EndsWithError68SayingWhatItIs) {
  TempDir dir;
  testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
  const std::string door32 =
      "2\r\n9\r\n38400\r\nA Board of Today\r\n12\r\nAda Caller\r\nada\r\n30\r\n60\r\n1\r\n1\r\n";
  dir.Write("DOOR32.SYS", door32);
  DoorRun door({.directory = dir.path(),
                .arguments = {"QLEXOR.CFG"},
                .line = DoorLine::kInheritedSocket,
                .inheritedHandle = 9,
                .handed = GetParam().handed});
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  const std::string log = dir.Exists("GWERKS.ERR") ? dir.Read("GWERKS.ERR") : "";
  EXPECT_NE(log.find("Gatewerks: ERROR #  68  in Line"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("Gatewerks: DOOR32.SYS socket handle 9 ") + GetParam().what + " ON "),
            std::string::npos)
      << log;
  EXPECT_EQ(dir.Read("DOOR32.SYS"), door32);
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, HandleOfTheWrongKind,
    ::testing::Values(
        WrongSocket{"Listening", testsupport::HandedSocket::kListening, "is a listening socket, not a connection"},
        WrongSocket{"Unconnected", testsupport::HandedSocket::kUnconnected, "is a socket with no connection"},
        WrongSocket{"Datagram", testsupport::HandedSocket::kDatagram,
                    "is a datagram socket, not a stream connection"}),
    [](const ::testing::TestParamInfo<WrongSocket>& info) { return std::string(info.param.name); });

// A DOOR32.SYS naming a socket handle nothing was inherited at. The sysop's
// terminal is standard input and output, so the console's own descriptors
// take the lowest free numbers (3 and 4); the caller's real socket is at 9.
// (The real clock: the fake one's library would hold descriptors 3 and 4.)
TEST(HandleNotInherited, EndsWithError68NamingTheHandle) {
  for (const int handle : {3, 5}) {
    SCOPED_TRACE(handle);
    TempDir dir;
    testsupport::PrepareDoorDirectory(dir.path(), "DOOR32.SYS");
    const std::string door32 = "2\r\n" + std::to_string(handle) +
                               "\r\n38400\r\nA Board of Today\r\n12\r\nAda Caller\r\nada\r\n30\r\n60\r\n1\r\n1\r\n";
    dir.Write("DOOR32.SYS", door32);
    DoorRun door({.directory = dir.path(),
                  .arguments = {"QLEXOR.CFG"},
                  .line = DoorLine::kInheritedSocket,
                  .inheritedHandle = 9,
                  .sysopTerminal = true});
    EXPECT_EQ(door.Exit(), 0) << door.sysop().Text();
    const std::string log = dir.Exists("GWERKS.ERR") ? dir.Read("GWERKS.ERR") : "";
    EXPECT_NE(log.find("Gatewerks: ERROR #  68  in Line"), std::string::npos) << log;
    EXPECT_NE(log.find("Gatewerks: DOOR32.SYS socket handle " + std::to_string(handle) +
                       " was not open when the program started ON "),
              std::string::npos)
        << log;
    EXPECT_NE(door.sysop().Text().find("Device unavailable"), std::string::npos) << door.sysop().Text();
    EXPECT_EQ(door.bytes(), "") << "nothing reached the socket the board did not name";
    EXPECT_EQ(dir.Read("DOOR32.SYS"), door32);
  }
}

}  // namespace
