// Every kind of drop file, end to end: the real door program started with
// "/FD" by a board that wrote that kind, the caller on a socket or on a
// pseudo-terminal left cooked, one whole session (the probe, a round, Q, the
// farewell), and the board's files afterwards: rewritten where the kind is
// written back, and with every value the session did not change as the
// board wrote it.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_lines.h"
#include "support/door_run.h"
#include "support/game_play.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"

namespace {

using testsupport::DoorLine;
using testsupport::DoorRun;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::PutText;
using testsupport::RecordBytes;

// The fixtures' files carry this modification time; a file the door
// rewrites gets a later one.
constexpr time_t kBoardWroteAt = 1000000000;

std::string Lines(const std::vector<std::string>& lines) { return platform::CrLfLines(lines); }

// Fixed-width record fields are built with this: resize pads or truncates to exactly `width`. For
// example, Padded("ADA", 15) is "ADA" followed by 12 pad characters, and a text longer than
// `width` is cut to it.
std::string Padded(std::string text, std::size_t width, char pad = ' ') {
  text.resize(width, pad);
  return text;
}

// ---- The board's files: a caller with 45 to 60 minutes left, logged on at
// the door's start (12:00), so that a short session changes no value.

std::string CallInfo() {
  // "12:00 03/14/24" is the same moment as the test's fakeTime of 2024-03-14 12:00:00, so the
  // logon falls at the door's start.
  return Lines({"Ada Caller", "3", "Leeds", "20", "60", "COLOR", "SECRET", "42", "0", "A",
                "12:00 03/14/24", "1,2", "0", "1000", "120", "0", "555-0100", "03/13/24 10:00",
                "NOVICE", "Z", "03/01/24", "12", "24", "808", "3", "9", "8", "REMOTE", "COM1",
                "01/02/80", "38400", "FALSE", "MNP/V42", "03/14/24 13:00", "1", "0"});
}

std::string Dorinfo() {
  return Lines({"The Lexicon Board", "Ada", "Lovelace", "COM1", "38400 BAUD,N,8,1", "0", "ADA",
                "CALLER", "Leeds", "1", "20", "60", "-1"});
}

std::string SfDoors() {
  return Lines({"42", "Ada Caller", "SECRET", "Ada", "38400", "1", "60", "0", "x", "TRUE", "20",
                "3", "9", "90", "43200", "7", "a", "b", "c", "d", "FALSE", "e", "f", "1", "0", "0",
                "1000", "0", "120", "450", "555-0100", "Leeds", "last"});
}

// DOOR.SYS lying beside USERINFO.DAT in the same node directory. The test expects the door to
// leave it alone, unlike USERINFO.DAT itself.
std::string DoorSysBeside() {
  std::vector<std::string> lines = {"COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N",
                                    "Ada Caller", "Leeds", "555-0100", "555-0101", "SECRET", "20",
                                    "12", "03/13/24", "3600", "60", "GR"};
  // Pads to 52 lines with empty strings, so only the 20 lines above and the one below carry
  // values.
  lines.resize(52);
  // Index 43 is the 44th line, which carries the same 12:00 as the session's fake start.
  lines[43] = "12:00";
  return Lines(lines);
}

std::string UserInfo() {
  return Lines({"Ada Caller", "38400", "x", "y", "Y", "12:00 03/14/24", "z", "60", "w", "8",
                "1", "NORMAL", "0", "ANSI", "Countess", "v", "0", "1000"});
}

std::string TriBbs() {
  return Lines({"42", "Ada Caller", "SECRET", "20", "N", "Y", "60", "555-0100", "Leeds",
                "01/02/80", "1", "1", "38400", "38400", "Y", "N", "The Lexicon Board", "Ada Lovelace",
                "Programmer", "Y"});
}

// A single space-separated line. This kind gets two further configuration lines (see
// moreConfigLines), and the test expects GTUSER.BBS to be left alone.
std::string GtUser() { return "A Ada Caller 1234 38400 ANSI 03-13-24 60 45 12:00\r\n"; }

// PCBOARD.SYS: the caller on node 1 at 14400, user record 2, 45 minutes.
RecordBytes PcboardSys() {
  // Fields go at fixed byte offsets in a 128-byte record, with PutLe16 writing 16-bit
  // little-endian numbers. The 2 at offset 23 points at the second record of UsersFile, which is
  // the caller's.
  RecordBytes r = testsupport::FilledRecord(128);
  PutText(r, 0, "-1 0 0 0 ");
  PutText(r, 9, "-1YA38400");
  PutText(r, 18, "14400");
  PutLe16(r, 23, 2);
  PutText(r, 25, Padded("ADA", 15));
  PutText(r, 40, Padded("SECRET", 12));
  PutLe16(r, 52, 720);
  PutLe16(r, 54, 0);
  PutText(r, 56, "12:00");
  PutLe16(r, 61, 90);
  PutLe16(r, 63, 100);
  PutText(r, 80, ".SP ");
  // The same 25-wide name as UsersRecord writes at offset 0 of the caller's USERS record.
  PutText(r, 84, Padded("ADA CALLER", 25));
  // The 45 minutes of the header comment, at the same offset as in the local record layout above.
  PutLe16(r, 109, 45);
  r[111] = 1;
  PutText(r, 125, "1");
  return r;
}

RecordBytes UsersRecord(const std::string& name) {
  // One 400-byte USERS record. Its text fields are padded with spaces, unlike USERS.SYS below,
  // which pads with NULs.
  RecordBytes r = testsupport::FilledRecord(400);
  PutText(r, 0, Padded(name, 25));
  PutText(r, 25, Padded("LEEDS", 24));
  PutText(r, 61, Padded("555-0100", 13));
  PutText(r, 74, Padded("555-0199", 13));
  PutText(r, 87, "240313");
  PutText(r, 98, "Y");
  PutText(r, 99, "Z");
  PutText(r, 101, "240301");
  r[107] = 20;
  PutLe16(r, 108, 12);
  r[110] = 24;
  PutLe16(r, 111, 3);
  PutLe16(r, 113, 9);
  PutText(r, 123, Padded("LIKES WORD GAMES", 30));
  PutText(r, 185, "251231");
  return r;
}

std::string UsersFile() {
  // Two records of 400 bytes each, with the caller second. A door that read only the first record
  // would find "SOMEONE ELSE".
  return testsupport::AsString(UsersRecord("SOMEONE ELSE")) +
         testsupport::AsString(UsersRecord("ADA CALLER"));
}

// USERS.SYS of version 1500 with the same account; written at 12:00 before.
RecordBytes UsersSys() {
  // A 285-byte record whose first 16-bit field holds 1500, the version the comment above names.
  RecordBytes r = testsupport::FilledRecord(285);
  PutLe16(r, 0, 1500);
  r[39] = 1;
  PutText(r, 40, Padded("ADA CALLER", 26, '\0'));
  PutText(r, 66, Padded("LEEDS", 25, '\0'));
  PutText(r, 104, Padded("555-0100", 14, '\0'));
  PutText(r, 118, Padded("555-0199", 14, '\0'));
  PutText(r, 134, "12:00 ");
  r[140] = 1;
  PutText(r, 141, "Z");
  PutLe16(r, 145, 20);
  PutLe16(r, 147, 12);
  r[149] = 24;
  PutLe16(r, 150, 3);
  PutLe16(r, 152, 9);
  PutLe32(r, 154, 20000);
  PutText(r, 158, Padded("LIKES WORD GAMES", 31, '\0'));
  PutLe16(r, 220, 10);
  PutLe16(r, 226, 2);
  r[236] = 0;
  PutLe32(r, 250, 70000);
  PutLe32(r, 254, 100000);
  // One byte plus 26 padded bytes, from offset 258 to 285, fills the record exactly to its end.
  PutText(r, 258, "1" + Padded("COUNTESS", 26));
  return r;
}

std::string PcboardDat() {
  std::vector<std::string> lines;
  // 119 numbered placeholder lines. Only the two overwritten below carry values.
  for (int n = 1; n <= 119; ++n) lines.push_back("setting " + std::to_string(n));
  lines[28] = "C:\\PCB\\MAIN\\USERS";
  lines[77] = "0";
  return Lines(lines);
}

struct BoardFile {
  // writtenBack says whether the test expects the modification time to move past kBoardWroteAt.
  std::string path;  // below the door directory, which stands for drive C:
  std::string bytes;
  bool writtenBack;
};

struct KindCase {
  const char* name;
  std::string dropFileLine;  // the configuration's first line
  std::vector<BoardFile> files;
  std::vector<std::string> moreConfigLines;  // GTUSER.BBS: port and node
  const char* player;
};

std::vector<KindCase> Kinds() {
  // Built once and shared by both PCBoard kinds.
  const std::string usersFile = UsersFile();
  return {
      {"PcboardSys", "C:\\PCB\\NODE1\\PCBOARD.SYS",
       {{"pcb/node1/PCBOARD.SYS", testsupport::AsString(PcboardSys()), true},
        {"pcb/node1/pcboard.dat", PcboardDat(), false},
        {"pcb/main/users", usersFile, true}},
       {}, "ADA CALLER"},
      {"UsersSys", "C:\\PCB\\NODE1\\USERS.SYS",
       {{"pcb/node1/PCBOARD.SYS", testsupport::AsString(PcboardSys()), true},
        {"pcb/node1/pcboard.dat", PcboardDat(), false},
        {"pcb/main/users", usersFile, true},
        {"pcb/node1/users.sys", testsupport::AsString(UsersSys()), true}},
       {}, "ADA CALLER"},
      {"CallInfo", "C:\\WC\\NODE1\\CALLINFO.BBS", {{"wc/node1/callinfo.bbs", CallInfo(), true}}, {},
       "Ada Caller"},
      {"Dorinfo", "C:\\RA\\DORINFO1.DEF", {{"ra/DORINFO1.DEF", Dorinfo(), true}}, {}, "ADA CALLER"},
      {"SfDoors", "C:\\SF\\SFDOORS.DAT", {{"sf/SFDOORS.DAT", SfDoors(), true}}, {}, "Ada Caller"},
      {"UserInfo", "C:\\WC\\NODE2\\USERINFO.DAT",
       {{"wc/node2/DOOR.SYS", DoorSysBeside(), false},
        {"wc/node2/USERINFO.DAT", UserInfo(), true}},
       {}, "Ada Caller"},
      {"GtUser", "C:\\GT\\GTUSER.BBS", {{"gt/GTUSER.BBS", GtUser(), false}}, {"1", "1"},
       "Ada Caller"},
      {"TriBbs", "C:\\TB\\TRIBBS.SYS", {{"tb/tribbs.sys", TriBbs(), true}}, {}, "Ada Caller"},
  };
}

struct RunCase {
  KindCase kind;
  DoorLine line;
};

class EveryDropFile : public ::testing::TestWithParam<RunCase> {
 protected:
  // Each board file gets kBoardWroteAt as its time after writing, so a later time proves the door
  // rewrote it. QLEXOR.CFG then begins with the kind's drop-file line, followed by its extra lines
  // and the three closing values.
  void WriteBoardFiles(const KindCase& kind) {
    for (const BoardFile& file : kind.files) {
      std::filesystem::create_directories(std::filesystem::path(dir.File(file.path)).parent_path());
      dir.Write(file.path, file.bytes);
      // Access and modification times are both set to the fixture time.
      const utimbuf times{kBoardWroteAt, kBoardWroteAt};
      utime(dir.File(file.path).c_str(), &times);
    }
    std::string config = kind.dropFileLine + "\r\nThe Lexicon Board\r\nAda\r\nLovelace\r\n";
    for (const std::string& line : kind.moreConfigLines) config += line + "\r\n";
    dir.Write("QLEXOR.CFG", config + "5\r\n0\r\n1\r\n");
  }
  time_t ModifiedAt(const std::string& path) {
    // Zero-initialized, so a file that stat cannot find reads as time 0 and fails the "written
    // back" check.
    struct stat st{};
    stat(dir.File(path).c_str(), &st);
    return st.st_mtime;
  }
  bool PlayerCounted(const std::string& name) {
    // " 1  " is the four-character play count of one counted round, the same field the local tests
    // read at offset 44 of QLEXOR.USR.
    return testsupport::PlaysOf(dir.path(), name) == " 1  ";
  }

  testsupport::TempDir dir;
};

TEST_P(EveryDropFile, ServesACallerAndGivesTheBoardItsFilesBack) {
  const KindCase& kind = GetParam().kind;
  testsupport::PrepareDoorDirectory(dir.path());
  // Must follow PrepareDoorDirectory, so that this kind's QLEXOR.CFG is the one in the directory
  // when the door starts.
  WriteBoardFiles(kind);
  {
    DoorRun door({.directory = dir.path(),
                  .arguments = {"QLEXOR.CFG", "/FD"},
                  .line = GetParam().line,
                  .fakeTime = "2024-03-14 12:00:00",
                  .environment = {{"GATEWERKS_DRIVE_C", dir.path()}}});
    ASSERT_TRUE(testsupport::BoardReady(door)) << door.screen().Text() << door.Log();
    // The very first bytes the caller receives are the ANSI cursor-position query, the probe.
    EXPECT_EQ(door.bytes().find("\x1b[6n"), 0u);
    testsupport::PlayRound(door);
    ASSERT_TRUE(door.WaitForText(11, "Press ENTER")) << door.screen().Text();
    // Any key at the results starts the next round. Q in that round then leaves through the
    // farewell screen.
    door.Press("x");
    ASSERT_TRUE(testsupport::BoardReady(door));
    door.Press("Q");
    ASSERT_TRUE(door.WaitForText(23, "ENTER")) << door.screen().Text();
    door.Press("\r");
    EXPECT_EQ(door.Exit(), 0) << door.Log();
    EXPECT_NE(door.bytes().find("Thank you for using"), std::string::npos);
    EXPECT_NE(door.bytes().find("The Lexicon Board"), std::string::npos);
  }
  EXPECT_TRUE(PlayerCounted(kind.player)) << kind.player;
  EXPECT_FALSE(dir.Exists("GWERKS.ERR")) << dir.Read("GWERKS.ERR");
  for (const BoardFile& file : kind.files) {
    SCOPED_TRACE(file.path);
    // Written-back files are expected byte-identical too, because the short session changed no
    // value the board wrote.
    EXPECT_EQ(dir.Read(file.path), file.bytes) << "a value the session did not change";
    if (file.writtenBack) {
      EXPECT_GT(ModifiedAt(file.path), kBoardWroteAt) << "written back";
    } else {
      EXPECT_EQ(ModifiedAt(file.path), kBoardWroteAt) << "left alone";
    }
  }
}

std::vector<RunCase> RunCases() {
  // Eight kinds times two lines gives 16 cases.
  std::vector<RunCase> cases;
  for (const KindCase& kind : Kinds()) {
    cases.push_back({kind, DoorLine::kStandardSocket});
    cases.push_back({kind, DoorLine::kStandardCooked});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryDropFile, ::testing::ValuesIn(RunCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                           // Builds names such as "PcboardSysOnASocket", which keeps every case
                           // name unique and free of characters gtest rejects.
                           return std::string(info.param.kind.name) +
                                  (info.param.line == DoorLine::kStandardSocket ? "OnASocket"
                                                                                : "OnACookedTerminal");
                         });

// A USERS.SYS whose PCBOARD.SYS beside it is short: the door ends before
// the session, says why to the caller and in its error log, and writes none
// of the board's files.
TEST(ShortPcboardSys, EndsTheDoorSayingWhyWithNoBoardFileWritten) {
  testsupport::TempDir dir;
  // The configuration here names USERS.SYS directly, and no file gets its time set, so the checks
  // below compare contents only.
  testsupport::PrepareDoorDirectory(dir.path(), "C:\\PCB\\NODE1\\USERS.SYS");
  std::filesystem::create_directories(dir.File("pcb/node1"));
  std::filesystem::create_directories(dir.File("pcb/main"));
  // 100 of the 128 bytes. This cuts the name at 84 in mid-field and drops the minutes at 109 and
  // the byte at 111 altogether.
  const std::string shortPcboardSys = testsupport::AsString(PcboardSys()).substr(0, 100);
  dir.Write("pcb/node1/PCBOARD.SYS", shortPcboardSys);
  dir.Write("pcb/node1/pcboard.dat", PcboardDat());
  dir.Write("pcb/main/users", UsersFile());
  dir.Write("pcb/node1/users.sys", testsupport::AsString(UsersSys()));
  // No fakeTime, so the log's date is the real one and the check below stops at "ON ".
  DoorRun door({.directory = dir.path(),
                .arguments = {"QLEXOR.CFG", "/FD"},
                .line = DoorLine::kStandardSocket,
                .environment = {{"GATEWERKS_DRIVE_C", dir.path()}}});
  EXPECT_EQ(door.Exit(), 0) << door.Log();
  // Only this one line reached the caller, with no probe and no session before it.
  EXPECT_EQ(door.bytes(), "\r\nSorry, Q-Lexor cannot start: the board's drop file cannot be read.\r\n");
  EXPECT_EQ(dir.Read("pcb/node1/PCBOARD.SYS"), shortPcboardSys);
  EXPECT_EQ(dir.Read("pcb/main/users"), UsersFile());
  EXPECT_EQ(dir.Read("pcb/node1/users.sys"), testsupport::AsString(UsersSys()));
  // The message builds the path in upper case from the configuration's C:\PCB\NODE1\USERS.SYS,
  // even though the fixture wrote pcb/node1/users.sys.
  EXPECT_NE(dir.Read("GWERKS.ERR").find("Gatewerks: the PCBOARD.SYS beside " + dir.path() +
                                        "/PCB/NODE1/USERS.SYS is too short, session not started ON "),
            std::string::npos)
      << dir.Read("GWERKS.ERR");
}

}  // namespace
