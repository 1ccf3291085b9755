// The PCBoard drop files on disk: a board in a temporary directory that
// stands for drive C:, with PCBOARD.SYS, PCBOARD.DAT, USERS.SYS and a users
// file of three callers, all named in small letters as a sysop might have
// copied them. Read, write back, and check every byte.
#include "dropfiles/pcboard.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/pcboard_records.h"
#include "dropfiles/write_back.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/record_file.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dropfiles::DoorSession;
using dropfiles::DropFileType;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::PutText;
using Record = testsupport::RecordBytes;

// Record number of the caller in the users file, stored little-endian at offset 23 of PCBOARD.SYS.
// With 400-byte records, record 3 starts at byte (3 - 1) × 400 = 800, which is where CallersRecord
// cuts it out.
constexpr std::uint16_t kCallerRecord = 3;
// Minutes used as PCBOARD.SYS gives them at offset 54. NoTimePassed puts this value back into the
// session so that a write-back reproduces the bytes that were read.
constexpr std::int16_t kMinutesUsedAsRead = 12;
// Where the board keeps its files, below the directory that stands for C:.
const char* const kPcboardSysFile = "pcb/node1/pcboard.sys";
const char* const kPcboardDatFile = "pcb/node1/pcboard.dat";
const char* const kUsersSysFile = "pcb/node1/users.sys";
const char* const kUsersFile = "pcb/main/users";

// Cuts or extends text to exactly width bytes, filling with spaces. For example, Padded("ADA", 15)
// gives "ADA" followed by 12 spaces. Longer text loses its tail.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Same as Padded but fills with NUL bytes, as the USERS.SYS text fields here expect. Those fields
// are one byte wider than the matching users-file fields (name: 26 against 25).
std::string NulPadded(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

// The caller on node 1 with a 14400 connection. Bytes no field names keep
// the filler, so that the write-back shows it gives them back.
Record BoardPcboardSys() {
  // Every byte that no PutText or PutLe16 call below overwrites keeps the filler. The write-back
  // tests compare whole records, so any such byte the door rewrote would show up as a difference.
  Record r = testsupport::FilledRecord(128);
  PutText(r, 0, "-1 0 0 0");  // display on; printer, page bell, caller alarm off
  PutText(r, 8, " ");         // no sysop flag
  PutText(r, 9, "-1");
  PutText(r, 11, "Y");
  PutText(r, 12, "A");
  PutText(r, 13, "38400");
  // The connect speed the session reports; the 38400 at offset 13 is not used for it.
  // NoConnectSpeedRefusesTheSession blanks these five bytes.
  PutText(r, 18, "14400");
  PutLe16(r, 23, kCallerRecord);
  PutText(r, 25, Padded("ADA", 15));
  PutText(r, 40, Padded("SECRET", 12));
  // Logon time as minutes after midnight: 10 × 60 = 600, matching the "10:00" text at offset 56.
  PutLe16(r, 52, 600);
  PutLe16(r, 54, kMinutesUsedAsRead);
  PutText(r, 56, "10:00");
  PutLe16(r, 61, 90);
  // Download allowance in kilobytes, read back as DownloadK 100. Offset 61 holds a separate 90.
  PutLe16(r, 63, 100);
  r[65] = 0;
  PutText(r, 80, ".SP ");
  PutText(r, 84, Padded("ADA LOVELACE", 25));
  // Minutes left at entry, read as TimeLeftAtEntry 45. The write-back stores the session's
  // TimeLeftMinutes here (30 in TheSessionsChangesGoBack).
  PutLe16(r, 109, 45);
  // The session reads both Node and ComPort as 1, taken from this byte and the "1" at offset 125.
  r[111] = 1;
  PutText(r, 125, "1");
  return r;
}

// A record of the users file.
Record UsersRecord(const std::string& name) {
  // A 400-byte users-file record; the fixture places three of these one after another. The name
  // fills 25 bytes at offset 0.
  Record r = testsupport::FilledRecord(400);
  PutText(r, 0, Padded(name, 25));
  PutText(r, 25, Padded("SPRINGFIELD", 24));
  PutText(r, 49, Padded("SECRET", 12));
  PutText(r, 61, Padded("555-0100", 13));
  PutText(r, 74, Padded("555-0199", 13));
  // Date of the last call as YYMMDD; the session shows it as MM-DD-YY, giving "03-07-94".
  PutText(r, 87, "940307");
  PutText(r, 98, "Y");
  PutText(r, 99, "Z");
  PutText(r, 101, "940301");
  // Security level as a single byte, so only 0 to 255 fit. This is why the overflow test expects
  // levels 256, -1 and 300 to fail.
  r[107] = 100;
  PutLe16(r, 108, 1234);
  r[110] = 23;
  PutLe16(r, 111, 300);
  PutLe16(r, 113, 7);
  PutText(r, 123, Padded("LIKES WORD GAMES", 30));
  // Minutes for the day. TheUsersRecordIsReadAgainAtTheExit changes this to 50 behind the door's
  // back.
  PutLe16(r, 183, 42);
  // Expiry date as YYMMDD. The reader takes "05" as 2005, and the day number below matches that
  // year.
  PutText(r, 185, "051231");
  return r;
}

// The board's day number of the caller's expiry, 12-31-2005:
// 105 x 36525 / 100 = 38351, + 31, + 334 days before December.
constexpr std::uint16_t kExpiryDayNumber = 38716;

// USERS.SYS of version 1500 (285 bytes, with alias), holding the same
// account as the users file.
Record BoardUsersSys() {
  // Offset 0 holds the version (1500). The 16-bit fields are little-endian, and text fields are
  // NUL-padded except the alias.
  Record r = testsupport::FilledRecord(285);
  PutLe16(r, 0, 1500);
  // A write-back sets this byte to 1, meaning a door wrote the file.
  r[39] = 0;
  PutText(r, 40, NulPadded("ADA LOVELACE", 26));
  PutText(r, 66, NulPadded("SPRINGFIELD", 25));
  PutText(r, 91, NulPadded("SECRET", 13));
  PutText(r, 104, NulPadded("555-0100", 14));
  PutText(r, 118, NulPadded("555-0199", 14));
  PutLe16(r, 132, 34399);
  // On write-back this text is replaced with the write-back time; At(23, 5) gives "23:05 ".
  PutText(r, 134, "09:30 ");
  r[140] = 1;
  PutText(r, 141, "Z");
  // Security level as 16 bits, which lets USERS.SYS hold values such as 300 that the users file's
  // single byte cannot.
  PutLe16(r, 145, 100);
  PutLe16(r, 147, 1234);
  r[149] = 23;
  PutLe16(r, 150, 300);
  PutLe16(r, 152, 7);
  PutLe32(r, 154, 20000);
  PutText(r, 158, NulPadded("LIKES WORD GAMES", 31));
  // Minutes used today. The write-back adds the session's TimeAdjustMinutes: 30 + 10 = 40.
  PutLe16(r, 220, 30);
  PutLe16(r, 222, kExpiryDayNumber);
  PutLe16(r, 226, 2);
  PutLe32(r, 228, 5000000);
  PutLe32(r, 232, 3000000);
  r[236] = 0;
  PutLe32(r, 250, 70000);
  PutLe32(r, 254, 100000);
  // The "1" means the alias at 259 is in use, so UserAlias reads "COUNTESS". With "0" the alias
  // reads empty and goes back as spaces.
  PutText(r, 258, "1");
  PutText(r, 259, Padded("COUNTESS", 26));
  return r;
}

// PCBOARD.DAT of `lines` lines: line 29 names the users file, line 78 the
// sysop-flag setting.
std::string PcboardDat(int lines, const std::string& line78) {
  // Lines end in CR LF. The reader needs all 119 lines: with 118 it fails with kInputPastEnd.
  std::string text;
  for (int n = 1; n <= lines; ++n) {
    // The users-file path is given in DOS form, resolved below the directory that stands for C:.
    if (n == 29) {
      text += "C:\\PCB\\MAIN\\USERS\r\n";
    } else if (n == 78) {
      // With "-1" on this line and a blank flag at offset 8 of PCBOARD.SYS, the session's
      // PcbSysopFlag becomes "X".
      text += line78 + "\r\n";
    } else {
      text += "setting " + std::to_string(n) + "\r\n";
    }
  }
  return text;
}

platform::LocalTime At(int hour, int minute) {
  // A fixed date, so that only hour and minute vary. The clock starts at 10:20, and every
  // write-back stamps 23:05.
  platform::LocalTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 14;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// The error number and place of an operation's failure.
struct Failure {
  int code = 0;
  int location = 0;
};
// Runs operation and returns the code and location of a thrown platform::RuntimeError. If nothing
// is thrown it returns zeroes; other exception types pass through.
Failure FailureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform::RuntimeError& error) {
    return {error.code(), error.location()};
  }
  return {};
}

// The records as the door keeps them for the write-back.
dropfiles::PcboardSysRecord PcboardSysAsRead(const DoorSession& s) {
  // Parses the bytes the session kept rather than its fields, so a test sees exactly what the
  // write-back will start from.
  return dropfiles::ParsePcboardSys(s.PcboardAsRead.PcboardSys);
}
dropfiles::UsersFileRecord UsersFileAsRead(const DoorSession& s) {
  return dropfiles::ParseUsersFile(s.PcboardAsRead.UsersFileRecord);
}

// Whether some thread or process waits for a lock now (a "->" line of
// /proc/locks).
bool SomeoneWaitsForALock() {
  // /proc/locks lists the file locks of every process on the system; a line containing "->"
  // belongs to a waiter blocked behind a held lock.
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) return true;
  }
  return false;
}

class PcboardTest : public ::testing::Test {
 protected:
  PcboardTest() {
    // Builds the board fresh for each test. The caller's account is the third of three users-file
    // records, so the reader must reach the right record number rather than the first one.
    fs::create_directories(dir.File("pcb/node1"));
    fs::create_directories(dir.File("pcb/main"));
    dir.Write(kPcboardSysFile, testsupport::AsString(BoardPcboardSys()));
    dir.Write(kPcboardDatFile, PcboardDat(119, " 0"));
    dir.Write(kUsersFile, testsupport::AsString(UsersRecord("OTHER ONE")) +
                              testsupport::AsString(UsersRecord("OTHER TWO")) +
                              testsupport::AsString(UsersRecord("ADA LOVELACE")));
    dir.Write(kUsersSysFile, testsupport::AsString(BoardUsersSys()));
    // Points the door's drive C: at the temporary directory. The environment callback in Context
    // finds it there and gives an empty string for any name not in the map.
    variables["GATEWERKS_DRIVE_C"] = dir.path();
  }

  dropfiles::ReaderContext Context() {
    // Each read gets the manual clock, a lookup in the variables map, and a callback that counts
    // drop-file notices shown to the sysop.
    return {
        .clock = clock,
        .environment = [this](std::string_view name) {
          const auto it = variables.find(std::string(name));
          return it == variables.end() ? std::string() : it->second;
        },
        .dropFileNotice = [this] { ++dropFileNotices; },
    };
  }

  // The reading of the board's files; its refusal, if it gives one.
  std::optional<dropfiles::Refusal> ReadInto(DoorSession& s, DropFileType type) {
    // kPcboardSys reads from PCBOARD.SYS; every other type is pointed at USERS.SYS.
    s.DropFilePath = type == DropFileType::kPcboardSys ? "C:\\PCB\\NODE1\\PCBOARD.SYS"
                                                       : "C:\\PCB\\NODE1\\USERS.SYS";
    return dropfiles::ReadDropFile(type, s, Context());
  }
  DoorSession Read(DropFileType type) {
    DoorSession s;
    // A refusal is a soft outcome that still returns a session; errors thrown as
    // platform::RuntimeError propagate to FailureOf.
    EXPECT_FALSE(ReadInto(s, type)) << "the board's files were refused";
    return s;
  }
  std::optional<dropfiles::Refusal> RefusalOf(DropFileType type) {
    DoorSession s;
    return ReadInto(s, type);
  }

  // Nothing happened in the door: the minutes as the board gave them.
  static void NoTimePassed(DoorSession& s) {
    // Resets time left to the entry value and minutes used to the value read, so the time fields
    // go back unchanged.
    s.TimeLeftMinutes = s.TimeLeftAtEntry;
    s.MinutesUsed = kMinutesUsedAsRead;
  }

  void WriteBack(DoorSession& s) {
    // Always stamps 23:05, which is what the USERS.SYS time text is expected to become. Failures
    // are thrown and are not reported in the result.
    EXPECT_EQ(dropfiles::WriteBackDropFile(s, At(23, 5)), dropfiles::WriteBackResult::kWritten);
  }

  // The three record files as they are on disk.
  struct Files {
    std::string pcboardSys, usersFile, usersSys;
    // The defaulted comparison compares all three files byte for byte.
    bool operator==(const Files&) const = default;
  };
  Files OnDisk() const {
    return {dir.Read(kPcboardSysFile), dir.Read(kUsersFile), dir.Read(kUsersSysFile)};
  }

  Record CallersRecord() const {
    // (3 - 1) × 400 = 800, so this returns bytes 800 to 1199 of the users file.
    return testsupport::AsRecord(dir.Read(kUsersFile).substr((kCallerRecord - 1) * 400, 400));
  }
  Record PcboardSysOnDisk() const { return testsupport::AsRecord(dir.Read(kPcboardSysFile)); }
  Record UsersSysOnDisk() const { return testsupport::AsRecord(dir.Read(kUsersSysFile)); }

  testsupport::TempDir dir;
  platform::ManualClock clock{At(10, 20)};
  std::map<std::string, std::string> variables;
  int dropFileNotices = 0;
};

// ---------------------------------------------------------------------------
// Reading

TEST_F(PcboardTest, PcboardSysFillsTheSessionFromPcboardSysAndTheUsersFile) {
  const DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(s.DropFileType, DropFileType::kPcboardSys);
  // PCBOARD.SYS
  EXPECT_TRUE(s.ScreenDisplay);
  EXPECT_FALSE(s.PrinterOn);
  EXPECT_FALSE(s.PageBell);
  EXPECT_FALSE(s.CallerAlarm);
  EXPECT_EQ(s.PcbSysopFlag, "");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.ConnectSpeed, "14400");
  EXPECT_EQ(s.UserFirstName, "ADA");
  EXPECT_EQ(s.LogonMinute, 600);
  EXPECT_EQ(s.LogonTimeText, "10:00");
  EXPECT_EQ(s.UserName, "ADA LOVELACE");
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  EXPECT_EQ(s.Node, 1);
  EXPECT_EQ(s.ComPort, 1);
  // PCBOARD.SYS as read, for the write-back.
  EXPECT_EQ(s.PcboardAsRead.PcboardSys, BoardPcboardSys());
  // The caller's record of the users file PCBOARD.DAT beside it names, record
  // 3 as PCBOARD.SYS says, kept as read.
  EXPECT_EQ(s.PcboardAsRead.UsersFileRecord, UsersRecord("ADA LOVELACE"));
  // The users-file date "940307" (YYMMDD) turned into MM-DD-YY.
  EXPECT_EQ(s.LastDateOn, "03-07-94");
  EXPECT_EQ(s.SecurityLevel, 100);
  EXPECT_EQ(s.TimesOn, 1234);
  EXPECT_EQ(s.Uploads, 300);
  EXPECT_EQ(s.Downloads, 7);
  EXPECT_EQ(dropFileNotices, 0);
}

TEST_F(PcboardTest, UsersSysTakesTheAccountFromUsersSys) {
  // Gives USERS.SYS a different name and level, so the checks below show that USERS.SYS overrides
  // the name in PCBOARD.SYS and level 100 in the users file.
  Record usersSys = BoardUsersSys();
  PutText(usersSys, 40, NulPadded("COUNTESS OF LOVELACE", 26));
  PutLe16(usersSys, 145, 120);
  dir.Write(kUsersSysFile, testsupport::AsString(usersSys));
  const DoorSession s = Read(DropFileType::kUsersSys);
  EXPECT_EQ(s.DropFileType, DropFileType::kUsersSys);
  // PCBOARD.SYS beside USERS.SYS, without its type 1 fields
  EXPECT_EQ(s.ConnectSpeed, "14400");
  EXPECT_EQ(s.UserFirstName, "ADA");
  EXPECT_EQ(s.TimeLeftAtEntry, 45);
  // The users file gives the date of the last call only; its record is
  // kept as read.
  EXPECT_EQ(s.LastDateOn, "03-07-94");
  EXPECT_EQ(s.PcboardAsRead.UsersFileRecord, UsersRecord("ADA LOVELACE"));
  // USERS.SYS, kept as read.
  EXPECT_EQ(s.PcboardAsRead.UsersSys, usersSys);
  EXPECT_EQ(s.UserName, "COUNTESS OF LOVELACE");
  EXPECT_EQ(s.SecurityLevel, 120);
  EXPECT_EQ(s.TimesOn, 1234);
  EXPECT_EQ(s.Uploads, 300);
  EXPECT_EQ(s.Downloads, 7);
  EXPECT_EQ(s.UserAlias, "COUNTESS");
}

TEST_F(PcboardTest, ThePcbdatVariableNamesPcboardDat) {
  fs::create_directories(dir.File("pcb/config"));
  // Moves PCBOARD.DAT away from the node directory and gives it a mixed-case name. The read can
  // succeed only by finding it through PCBDAT.
  fs::rename(dir.File(kPcboardDatFile), dir.File("pcb/config/PcBoard.Dat"));
  variables["PCBDAT"] = "C:\\PCB\\CONFIG\\PCBOARD.DAT";
  const DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(UsersFileAsRead(s).City, "SPRINGFIELD");
}

TEST_F(PcboardTest, Line78MarksACallerWithoutSysopFlag) {
  dir.Write(kPcboardDatFile, PcboardDat(119, "-1"));
  DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(s.PcbSysopFlag, "X");
  NoTimePassed(s);
  WriteBack(s);
  // The derived "X" is written into the sysop-flag byte on the way back.
  EXPECT_EQ(PcboardSysOnDisk()[8], 'X');

  // A flag the board set stays.
  Record flagged = BoardPcboardSys();
  PutText(flagged, 8, "S");
  dir.Write(kPcboardSysFile, testsupport::AsString(flagged));
  EXPECT_EQ(Read(DropFileType::kPcboardSys).PcbSysopFlag, "S");
}

TEST_F(PcboardTest, PcboardDatMustHoldItsLines) {
  // One line short of the 119 the reader needs.
  dir.Write(kPcboardDatFile, PcboardDat(118, " 0"));
  Failure failure = FailureOf([&] { Read(DropFileType::kPcboardSys); });
  EXPECT_EQ(failure.code, platform::errc::kInputPastEnd);
  EXPECT_EQ(failure.location, dropfiles::location::kPcboardDat);

  fs::remove(dir.File(kPcboardDatFile));
  // The USERS.SYS reader also needs PCBOARD.DAT.
  failure = FailureOf([&] { Read(DropFileType::kUsersSys); });
  EXPECT_EQ(failure.code, platform::errc::kFileNotFound);
  EXPECT_EQ(failure.location, dropfiles::location::kPcboardDat);
}

TEST_F(PcboardTest, AMissingFileIsNeverCreated) {
  struct Case {
    const char* file;
    DropFileType type;
    int location;
  };
  const Case cases[] = {
      {kPcboardSysFile, DropFileType::kPcboardSys, dropfiles::location::kPcboardSys},
      {kPcboardSysFile, DropFileType::kUsersSys, dropfiles::location::kPcboardSys},
      {kUsersFile, DropFileType::kPcboardSys, dropfiles::location::kUsersFile},
      {kUsersFile, DropFileType::kUsersSys, dropfiles::location::kUsersFile},
      {kUsersSysFile, DropFileType::kUsersSys, dropfiles::location::kUsersSys},
  };
  // Each case removes one file, reads, checks the error and its location, checks that the file was
  // not created, then restores it for the next case.
  for (const Case& c : cases) {
    const std::string bytes = dir.Read(c.file);
    fs::remove(dir.File(c.file));
    const Failure failure = FailureOf([&] { Read(c.type); });
    EXPECT_EQ(failure.code, platform::errc::kFileNotFound) << c.file;
    EXPECT_EQ(failure.location, c.location) << c.file;
    EXPECT_FALSE(dir.Exists(c.file)) << c.file;
    dir.Write(c.file, bytes);
  }
  // Only the PCBOARD.SYS reader shows "Error reading System File!!".
  EXPECT_EQ(dropFileNotices, 1);
}

TEST_F(PcboardTest, ACallerAboveRecord32767) {
  // Above the largest signed 16-bit value, so the record number in PCBOARD.SYS must be read as
  // unsigned.
  constexpr std::uint16_t kRecord = 40000;
  Record pcboardSys = BoardPcboardSys();
  PutLe16(pcboardSys, 23, kRecord);
  dir.Write(kPcboardSysFile, testsupport::AsString(pcboardSys));
  {
    platform::RecordFile users(dir.File(kUsersFile), 400);
    Record record = UsersRecord("ADA LOVELACE");
    PutText(record, 25, Padded("OGDENVILLE", 24));
    // Writes the caller at record 40000, which lies far past the three existing records.
    users.Write(kRecord, record);
  }
  DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(UsersFileAsRead(s).City, "OGDENVILLE");
  NoTimePassed(s);
  s.SecurityLevel = 110;
  WriteBack(s);
  // Level byte of record 40000: (40000 - 1) × 400 + 107 = 15,999,707.
  EXPECT_EQ(static_cast<std::uint8_t>(dir.Read(kUsersFile)[(kRecord - 1) * 400 + 107]), 110);
  EXPECT_EQ(CallersRecord()[107], 100);  // record 3 untouched
}

TEST_F(PcboardTest, UserRecordZeroIsNoRecord) {
  Record pcboardSys = BoardPcboardSys();
  PutLe16(pcboardSys, 23, 0);
  dir.Write(kPcboardSysFile, testsupport::AsString(pcboardSys));
  // Record numbers start at 1; zero fails in the users-file reader with code 63.
  const Failure failure = FailureOf([&] { Read(DropFileType::kPcboardSys); });
  EXPECT_EQ(failure.code, 63);  // bad record number
  EXPECT_EQ(failure.location, dropfiles::location::kUsersFile);
}

TEST_F(PcboardTest, NoConnectSpeedRefusesTheSession) {
  Record pcboardSys = BoardPcboardSys();
  PutText(pcboardSys, 18, "     ");
  dir.Write(kPcboardSysFile, testsupport::AsString(pcboardSys));
  // If the reader opened PCBOARD.DAT before refusing, this test would see kFileNotFound instead of
  // a refusal.
  fs::remove(dir.File(kPcboardDatFile));  // never reached
  // Both readers refuse, and the reason names the missing value and the file it should have come
  // from.
  for (const DropFileType type : {DropFileType::kPcboardSys, DropFileType::kUsersSys}) {
    const std::optional<dropfiles::Refusal> refused = RefusalOf(type);
    if (!refused) {
      ADD_FAILURE() << "a session without connect speed was read";
      continue;
    }
    EXPECT_NE(refused->reason.find("no connect speed"), std::string::npos) << refused->reason;
    EXPECT_NE(refused->reason.find("PCBOARD.SYS"), std::string::npos) << refused->reason;
  }
}

TEST_F(PcboardTest, AShortPcboardSysBesideUsersSysRefusesTheSession) {
  // PCBOARD.SYS cut to 127 of its 128 bytes; the users file and USERS.SYS are unchanged.
  const Files before = {std::string(testsupport::AsString(BoardPcboardSys()), 0, 127),
                        dir.Read(kUsersFile), dir.Read(kUsersSysFile)};
  dir.Write(kPcboardSysFile, before.pcboardSys);
  const std::optional<dropfiles::Refusal> refused = RefusalOf(DropFileType::kUsersSys);
  if (refused) {
    // The sysop is told, once, on the local console.
    EXPECT_EQ(refused->notice, "Error reading PCBOARD.SYS");
  } else {
    ADD_FAILURE() << "a short PCBOARD.SYS was read";
  }
  // The refusal writes nothing to any of the three files.
  EXPECT_EQ(OnDisk(), before);

  // The PCBOARD.SYS reader reads past its end.
  const Failure failure = FailureOf([&] { Read(DropFileType::kPcboardSys); });
  EXPECT_EQ(failure.code, platform::errc::kInputPastEnd);
  EXPECT_EQ(failure.location, dropfiles::location::kPcboardSys);
}

// ---------------------------------------------------------------------------
// Writing back

TEST_F(PcboardTest, NothingChangedGivesBackEveryByte) {
  // First round, PCBOARD.SYS session: all three files, including USERS.SYS, come back with every
  // byte unchanged.
  const Files before = OnDisk();
  DoorSession s = Read(DropFileType::kPcboardSys);
  NoTimePassed(s);
  WriteBack(s);
  EXPECT_EQ(OnDisk(), before);

  // Second round, USERS.SYS session: only USERS.SYS changes, and only in its door flag and time
  // text.
  s = Read(DropFileType::kUsersSys);
  NoTimePassed(s);
  WriteBack(s);
  // USERS.SYS says that a door wrote it, and when.
  Record usersSys = BoardUsersSys();
  usersSys[39] = 1;
  PutText(usersSys, 134, "23:05 ");
  EXPECT_EQ(OnDisk(), (Files{before.pcboardSys, before.usersFile, testsupport::AsString(usersSys)}));
}

TEST_F(PcboardTest, TheSessionsChangesGoBack) {
  DoorSession s = Read(DropFileType::kPcboardSys);
  s.SecurityLevel = 110;
  s.PrinterOn = true;
  s.PageBell = true;
  s.PcbSysopFlag = "S";
  s.TimeLeftMinutes = 30;
  s.MinutesUsed = 27;
  WriteBack(s);

  Record pcboardSys = BoardPcboardSys();
  // Printer at offsets 2–3 and page bell at 4–5 each become "-1"; the caller alarm at 6–7 stays "
  // 0".
  PutText(pcboardSys, 2, "-1-1");
  PutText(pcboardSys, 8, "S");
  PutLe16(pcboardSys, 54, 27);
  PutLe16(pcboardSys, 109, 30);
  EXPECT_EQ(PcboardSysOnDisk(), pcboardSys);
  Record users = UsersRecord("ADA LOVELACE");
  users[107] = 110;
  EXPECT_EQ(CallersRecord(), users);
  // The first 800 bytes, the two other callers' records, are untouched.
  EXPECT_EQ(dir.Read(kUsersFile).substr(0, 800),
            testsupport::AsString(UsersRecord("OTHER ONE")) +
                testsupport::AsString(UsersRecord("OTHER TWO")));
  EXPECT_EQ(UsersSysOnDisk(), BoardUsersSys());  // not a type 2 session
}

TEST_F(PcboardTest, UsersSysAccountGoesIntoTheUsersFile) {
  Record usersSys = BoardUsersSys();
  // The level and times-on count from USERS.SYS reach the users-file record at offsets 107 and
  // 108.
  PutLe16(usersSys, 145, 120);
  PutLe16(usersSys, 147, 1235);
  dir.Write(kUsersSysFile, testsupport::AsString(usersSys));
  DoorSession s = Read(DropFileType::kUsersSys);
  NoTimePassed(s);
  s.TimeAdjustMinutes = 10;
  WriteBack(s);

  Record users = UsersRecord("ADA LOVELACE");
  users[107] = 120;
  PutLe16(users, 108, 1235);
  EXPECT_EQ(CallersRecord(), users);
  // PCBOARD.SYS keeps its bytes because NoTimePassed left the time fields as read.
  EXPECT_EQ(PcboardSysOnDisk(), BoardPcboardSys());
  usersSys[39] = 1;
  PutText(usersSys, 134, "23:05 ");
  PutLe16(usersSys, 220, 40);  // 30 minutes today and the 10 the sysop took
  EXPECT_EQ(UsersSysOnDisk(), usersSys);
}

TEST_F(PcboardTest, TheDateOfTheLastCallGoesBackAsRead) {
  DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(s.LastDateOn, "03-07-94");
  NoTimePassed(s);
  WriteBack(s);
  EXPECT_EQ(testsupport::TextOf(CallersRecord(), 87, 6), "940307");

  // A blank date reads "--" and stays blank.
  Record blank = UsersRecord("ADA LOVELACE");
  // A blank date reads as "--". The write-back must not turn that text into a date, and the six
  // spaces stay.
  PutText(blank, 87, "      ");
  dir.Write(kUsersFile, testsupport::AsString(UsersRecord("OTHER ONE")) +
                            testsupport::AsString(UsersRecord("OTHER TWO")) +
                            testsupport::AsString(blank));
  s = Read(DropFileType::kUsersSys);
  EXPECT_EQ(s.LastDateOn, "--");
  NoTimePassed(s);
  WriteBack(s);
  EXPECT_EQ(testsupport::TextOf(CallersRecord(), 87, 6), "      ");
}

TEST_F(PcboardTest, TheExpiryDayNumberGoesBackAsRead) {
  DoorSession s = Read(DropFileType::kUsersSys);
  EXPECT_EQ(UsersFileAsRead(s).ExpirationDate, "051231");  // 2005, not 1905
  NoTimePassed(s);
  WriteBack(s);
  const Record usersSys = UsersSysOnDisk();
  // The little-endian day number at 222–223 is written back unchanged: 38716.
  EXPECT_EQ(usersSys[222] | (usersSys[223] << 8), kExpiryDayNumber);
}

TEST_F(PcboardTest, AnAliasNotInUseGoesBackBlank) {
  Record usersSys = BoardUsersSys();
  PutText(usersSys, 258, "0");
  dir.Write(kUsersSysFile, testsupport::AsString(usersSys));
  DoorSession s = Read(DropFileType::kUsersSys);
  EXPECT_EQ(s.UserAlias, "");
  NoTimePassed(s);
  WriteBack(s);
  // Bytes 258 to 284: the "0" flag followed by 26 spaces where "COUNTESS" and its padding had
  // been.
  EXPECT_EQ(testsupport::TextOf(UsersSysOnDisk(), 258, 27), "0" + std::string(26, ' '));
}

TEST_F(PcboardTest, TheDownloadAllowanceInKilobytes) {
  DoorSession s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(PcboardSysAsRead(s).DownloadK, 100);
  NoTimePassed(s);
  WriteBack(s);
  // 100 in little-endian order is the low byte 100 and the high byte 0.
  EXPECT_EQ(PcboardSysOnDisk()[63], 100);
  EXPECT_EQ(PcboardSysOnDisk()[64], 0);

  Record none = BoardPcboardSys();
  // A zero allowance must also go back as zero, and the whole record must stay unchanged.
  PutLe16(none, 63, 0);
  dir.Write(kPcboardSysFile, testsupport::AsString(none));
  s = Read(DropFileType::kPcboardSys);
  EXPECT_EQ(PcboardSysAsRead(s).DownloadK, 0);
  NoTimePassed(s);
  WriteBack(s);
  EXPECT_EQ(PcboardSysOnDisk(), none);
}

TEST_F(PcboardTest, TheUsersRecordIsReadAgainAtTheExit) {
  DoorSession s = Read(DropFileType::kPcboardSys);
  NoTimePassed(s);
  s.SecurityLevel = 110;
  // Meanwhile the board changes the caller's record: the name (no field of
  // the door's), the city (a field the door keeps unchanged), the minutes of
  // the day.
  Record changed = UsersRecord("ADA KING");
  PutText(changed, 25, Padded("SHELBYVILLE", 24));
  PutLe16(changed, 183, 50);
  {
    platform::RecordFile users(dir.File(kUsersFile), 400);
    // Rewrites record 3 through a separate handle, as the board would.
    users.Write(kCallerRecord, changed);
  }
  WriteBack(s);
  changed[107] = 110;
  // Everything the board wrote survives; only the door's level at 107 is applied. This shows the
  // record is read again at the exit rather than written from the copy taken at entry.
  EXPECT_EQ(CallersRecord(), changed);
}

TEST_F(PcboardTest, TheWriteBackWaitsForAnotherUpdateOfTheRecord) {
  DoorSession s = Read(DropFileType::kPcboardSys);
  NoTimePassed(s);
  s.SecurityLevel = 110;
  // Another node reads the record under its lock, then the door's exit comes.
  platform::RecordFile other(dir.File(kUsersFile), 400, platform::RecordOpen::kExisting);
  auto lock = std::make_unique<platform::RecordLock>(other, kCallerRecord);
  Record record(400);
  other.Read(kCallerRecord, record);
  // The write-back runs on its own thread because it is expected to block on this record's lock.
  std::thread exit([&] { WriteBack(s); });
  // Polls every 1 ms, for at most about 10 s, until /proc/locks shows some process waiting for a
  // lock.
  for (int i = 0; i < 10000 && !SomeoneWaitsForALock(); ++i) usleep(1000);
  PutText(record, 25, Padded("SHELBYVILLE", 24));
  other.Write(kCallerRecord, record);
  // Releasing the lock lets the waiting write-back go on. It must then read the record again, so
  // the city written under the lock survives next to the level 110.
  lock.reset();
  exit.join();
  EXPECT_EQ(testsupport::TextOf(CallersRecord(), 25, 11), "SHELBYVILLE");
  EXPECT_EQ(CallersRecord()[107], 110);
}

TEST_F(PcboardTest, AValueTooLargeForItsByteLeavesEveryFileAsItWas) {
  struct Case {
    const char* what;
    DropFileType type;
    // A value other than 100 is placed in USERS.SYS before the read.
    std::uint16_t usersSysLevel;  // the level USERS.SYS gives (16 bits)
    std::int32_t securityLevel;   // the level the sysop set; 0 for none
  };
  const Case cases[] = {
      {"the sysop set level 256", DropFileType::kPcboardSys, 100, 256},
      {"the sysop set level -1", DropFileType::kUsersSys, 100, -1},
      {"USERS.SYS gives level 300, more than the users file's byte holds",
       DropFileType::kUsersSys, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record usersSys = BoardUsersSys();
    PutLe16(usersSys, 145, c.usersSysLevel);
    dir.Write(kUsersSysFile, testsupport::AsString(usersSys));
    const Files before = OnDisk();
    DoorSession s = Read(c.type);
    NoTimePassed(s);
    s.TimeLeftMinutes = 1;  // other values that would go back
    s.PrinterOn = true;
    // Zero keeps the level the read produced; 300 in the third case comes from USERS.SYS itself.
    if (c.securityLevel != 0) s.SecurityLevel = c.securityLevel;
    const Failure failure = FailureOf([&] { WriteBack(s); });
    EXPECT_EQ(failure.code, platform::errc::kOverflow);
    EXPECT_EQ(failure.location, dropfiles::location::kUsersFileWrite);
    // PCBOARD.SYS also stays unchanged, although printer and time left would have changed it. The
    // overflow is found before any file is written.
    EXPECT_EQ(OnDisk(), before);
  }
}

TEST_F(PcboardTest, AFileGoneAtTheExitIsNotCreatedAndNothingIsWritten) {
  struct Case {
    const char* file;
    int location;
  };
  // The session is a USERS.SYS session, so all three files would be written. Even when only
  // USERS.SYS is missing, the users file and PCBOARD.SYS must keep their bytes.
  const Case cases[] = {
      {kUsersFile, dropfiles::location::kUsersFileWrite},
      {kPcboardSysFile, dropfiles::location::kPcboardSysWrite},
      {kUsersSysFile, dropfiles::location::kUsersSysWrite},
  };
  for (const Case& c : cases) {
    DoorSession s = Read(DropFileType::kUsersSys);
    NoTimePassed(s);
    s.SecurityLevel = 110;
    s.PrinterOn = true;
    const Files before = OnDisk();
    const std::string bytes = dir.Read(c.file);
    fs::remove(dir.File(c.file));
    const Failure failure = FailureOf([&] { WriteBack(s); });
    EXPECT_EQ(failure.code, platform::errc::kFileNotFound) << c.file;
    EXPECT_EQ(failure.location, c.location) << c.file;
    EXPECT_FALSE(dir.Exists(c.file)) << c.file;
    dir.Write(c.file, bytes);
    // After restoring the missing file, all three files match their state before the write-back,
    // so no other file was written.
    EXPECT_EQ(OnDisk(), before) << c.file;
  }
}

}  // namespace
