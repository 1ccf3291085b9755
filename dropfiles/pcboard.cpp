#include "dropfiles/pcboard.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/pcboard_records.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/record_file.h"
#include "platform/text.h"
#include "platform/text_lines.h"

namespace dropfiles {

namespace {

using platform::RecordFile;
using platform::RecordOpen;
using Record = std::vector<std::uint8_t>;

constexpr int kPcboardDatLines = 119;
constexpr int kUsersFileLine = 29;
constexpr int kSysopFlagLine = 78;

// Runs a step on one of the board's files. A run-time error that carries no
// place of its own gets the file's location code, so that the error log
// names the file.
template <typename Step>
auto AtLocation(int location, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const platform::RuntimeError& error) {
    if (error.location() != 0) throw;
    throw platform::RuntimeError(error.code(), location);
  }
}

std::string EnvironmentValue(const ReaderContext& context, std::string_view name) {
  return context.environment ? context.environment(name) : std::string();
}

std::string HostPathOf(std::string_view dosPath, const ReaderContext& context) {
  return platform::HostPath(dosPath, context.environment);
}

// Record n of a board's file, which must exist; the door never creates one.
Record ReadBoardRecord(const std::string& path, std::size_t length, std::int64_t n,
                       int location) {
  return AtLocation(location, [&] {
    RecordFile file(path, length, RecordOpen::kExistingReadOnly);
    Record record(length);
    file.Read(n, record);
    return record;
  });
}

// A board's file opened for the write-back; 53 when it has gone.
std::unique_ptr<RecordFile> OpenForWriteBack(const std::string& path, std::size_t length,
                                             int location) {
  return AtLocation(location, [&] {
    return std::make_unique<RecordFile>(path, length, RecordOpen::kExisting);
  });
}

// ---------------------------------------------------------------------------
// Reading

// The PCBOARD.SYS fields of both types; the full name only for type 1
// (type 2 takes the name from USERS.SYS).
void TakePcboardSys(DoorSession& s, const PcboardSysRecord& p) {
  s.ScreenDisplay = p.ScreenDisplay;
  s.PrinterOn = p.PrinterOn;
  s.PageBell = p.PageBell;
  s.CallerAlarm = p.CallerAlarm;
  s.PcbSysopFlag = p.SysopFlag;
  s.ErrorCorrecting = p.ErrorCorrecting;
  s.ColourAllowed = p.Graphics == "Y";
  s.ConnectSpeed = p.ConnectSpeed;
  s.UserFirstName = p.FirstName;
  s.LogonMinute = p.LogonMinute;
  s.LogonTimeText = p.LogonTimeText;
  s.TimeLeftAtEntry = p.MinutesLeft;
  s.Node = p.Node;
  s.ComPort = p.ComPort;
  if (s.DropFileType == DropFileType::kPcboardSys) s.UserName = p.FullName;
}

// A PCBOARD.SYS without a connect speed describes no caller: the door ends
// at once, writing nothing back.
std::optional<Refusal> RefusalWithoutConnectSpeed(const DoorSession& s, const std::string& path) {
  if (!s.ConnectSpeed.empty()) return std::nullopt;
  return Refusal{.why = Refusal::Why::kNoCaller,
                 .reason = "no connect speed in " + path + ", session not started"};
}

// The users-file fields of the session that only type 1 takes from the
// users file; type 2 takes them from USERS.SYS.
void TakeUsersFileAccount(DoorSession& s, const UsersFileRecord& u) {
  s.SecurityLevel = u.SecurityLevel;
  s.TimesOn = u.TimesOn;
  s.Uploads = u.Uploads;
  s.Downloads = u.Downloads;
}

// The caller's record of the users file that PCBOARD.DAT names (a DOS
// path), record `number` of PCBOARD.SYS. Record 0 is no record: error 63.
void ReadUsersFileRecord(DoorSession& s, std::string_view usersFileDosPath,
                         std::uint16_t number, const ReaderContext& context) {
  PcboardFilesAsRead& files = s.PcboardAsRead;
  files.UsersFilePath = HostPathOf(usersFileDosPath, context);
  files.UsersFileRecord = ReadBoardRecord(files.UsersFilePath, kUsersFileRecordLength, number,
                                          location::kUsersFile);
  const UsersFileRecord u = ParseUsersFile(files.UsersFileRecord);
  s.LastDateOn = u.LastDateOn;
  if (s.DropFileType == DropFileType::kPcboardSys) TakeUsersFileAccount(s, u);
}

// Type 2: PCBOARD.SYS beside USERS.SYS; nothing when it is shorter than a
// record.
std::optional<Record> ReadPcboardSysBesideUsersSys(const std::string& path) {
  return AtLocation(location::kPcboardSys, [&]() -> std::optional<Record> {
    RecordFile file(path, kPcboardSysLength, RecordOpen::kExistingReadOnly);
    if (file.RecordCount() < 1) return std::nullopt;
    Record record(kPcboardSysLength);
    file.Read(1, record);
    return record;
  });
}

// A PCBOARD.SYS beside USERS.SYS that is too short to read: said on the
// local console, and the session does not start.
Refusal ShortPcboardSys(const DoorSession& s) {
  return Refusal{.why = Refusal::Why::kShortFileBeside,
                 .reason = "the PCBOARD.SYS beside " + s.DropFilePath +
                           " is too short, session not started",
                 .notice = "Error reading PCBOARD.SYS"};
}

// USERS.SYS: 258 bytes, or 285 when its version word is 1500 or more.
Record ReadUsersSysRecord(const std::string& path) {
  const Record head = ReadBoardRecord(path, kUsersSysLength, 1, location::kUsersSys);
  const std::size_t length = UsersSysLength(UsersSysVersionOf(head));
  if (length == kUsersSysLength) return head;
  return ReadBoardRecord(path, length, 1, location::kUsersSys);
}

// The USERS.SYS fields of the session (type 2).
void TakeUsersSys(DoorSession& s, const UsersSysRecord& u) {
  s.UserName = u.FullName;
  s.SecurityLevel = u.SecurityLevel;
  s.TimesOn = u.TimesOn;
  s.Uploads = u.Uploads;
  s.Downloads = u.Downloads;
  s.UserAlias = u.Alias;
}

// ---------------------------------------------------------------------------
// Writing: each record starts from the one read at start-up, with the
// session's values put in.

PcboardSysRecord PcboardSysFromSession(const DoorSession& s, PcboardSysRecord p) {
  p.ScreenDisplay = s.ScreenDisplay;
  p.PrinterOn = s.PrinterOn;
  p.PageBell = s.PageBell;
  p.CallerAlarm = s.CallerAlarm;
  p.SysopFlag = s.PcbSysopFlag;
  p.MinutesUsed = s.MinutesUsed;
  p.MinutesLeft = s.TimeLeftMinutes;
  return p;
}

// The caller's account as the board gave it to the door: the record of the
// users file, and for type 2 the account of USERS.SYS, the board's copy for
// doors, in its place (the users file then gets USERS.SYS's values).
UsersFileRecord AccountAsGiven(const PcboardFilesAsRead& files, DropFileType type) {
  UsersFileRecord u = ParseUsersFile(files.UsersFileRecord);
  if (type != DropFileType::kUsersSys) return u;
  const UsersSysRecord copy = ParseUsersSys(files.UsersSys);
  u.City = copy.City;
  u.BusinessPhone = copy.BusinessPhone;
  u.HomePhone = copy.HomePhone;
  u.ExpertMode = copy.Expert ? "Y" : "N";
  u.Protocol = copy.Protocol;
  u.PageLength = copy.PageLength;
  u.Comment = copy.Comment;
  return u;
}

UsersFileRecord UsersFileFromSession(const DoorSession& s, UsersFileRecord u) {
  u.LastDateOn = s.LastDateOn;
  u.SecurityLevel = s.SecurityLevel;
  u.TimesOn = s.TimesOn;
  u.Uploads = s.Uploads;
  u.Downloads = s.Downloads;
  return u;
}

// USERS.SYS says that a door wrote it and when; the minutes of the day
// count those the sysop took.
UsersSysRecord UsersSysFromSession(const DoorSession& s, UsersSysRecord u,
                                   const platform::LocalTime& now) {
  u.Updated = 1;
  u.LastCallTime = platform::HourMinuteText(now) + " ";
  u.SecurityLevel = s.SecurityLevel;
  u.Uploads = s.Uploads;
  u.Downloads = s.Downloads;
  u.MinutesToday = static_cast<std::int16_t>(u.MinutesToday + s.TimeAdjustMinutes);
  u.Alias = s.UserAlias;
  return u;
}

// The caller's users-file record as it is on disk now, read under a lock on
// the record: the board or another node may have changed it since start-up,
// so only the fields whose value the session changed go into it.
void UpdateUsersFileRecord(RecordFile& file, std::uint16_t n, const UsersFileRecord& asRead,
                           const UsersFileRecord& now) {
  AtLocation(location::kUsersFileWrite, [&] {
    platform::RecordLock lock(file, n);
    Record record(kUsersFileRecordLength);
    file.Read(n, record);
    FormatUsersFile(asRead, now, record);
    file.Write(n, record);
  });
}

// What goes back to the board, worked out and checked before a file is
// touched, so that a value that does not fit leaves all of them as they
// were: the caller's users-file fields as read and as they go back, and the
// PCBOARD.SYS and USERS.SYS records with the session's values put in.
struct PcboardWriteBack {
  std::uint16_t userRecord = 0;
  UsersFileRecord usersAsRead;
  UsersFileRecord usersNow;
  Record pcboardSys;
  Record usersSys;  // type 2 only
};

PcboardWriteBack WorkOutWriteBack(const DoorSession& s, DropFileType type,
                                  const platform::LocalTime& now) {
  const PcboardFilesAsRead& files = s.PcboardAsRead;
  PcboardWriteBack out;
  out.usersAsRead = ParseUsersFile(files.UsersFileRecord);
  out.usersNow = UsersFileFromSession(s, AccountAsGiven(files, type));
  if (!FitsUsersFile(out.usersNow)) {
    throw platform::RuntimeError(platform::errc::kOverflow, location::kUsersFileWrite);
  }
  out.pcboardSys = files.PcboardSys;
  const PcboardSysRecord pcboardAsRead = ParsePcboardSys(out.pcboardSys);
  out.userRecord = pcboardAsRead.UserRecord;
  FormatPcboardSys(pcboardAsRead, PcboardSysFromSession(s, pcboardAsRead), out.pcboardSys);
  if (type != DropFileType::kUsersSys) return out;
  out.usersSys = files.UsersSys;
  const UsersSysRecord usersSysAsRead = ParseUsersSys(out.usersSys);
  const UsersSysRecord usersSysNow = UsersSysFromSession(s, usersSysAsRead, now);
  if (!FitsUsersSys(usersSysNow)) {
    throw platform::RuntimeError(platform::errc::kOverflow, location::kUsersSysWrite);
  }
  FormatUsersSys(usersSysAsRead, usersSysNow, out.usersSys);
  return out;
}

// The write-back of both types, in the board's order: users file,
// PCBOARD.SYS, then (type 2) USERS.SYS.
void WritePcboardFiles(const DoorSession& s, DropFileType type, const platform::LocalTime& now) {
  const PcboardFilesAsRead& files = s.PcboardAsRead;
  const bool withUsersSys = type == DropFileType::kUsersSys;
  const PcboardWriteBack out = WorkOutWriteBack(s, type, now);

  // Every file is opened before the first one is written: one that has gone
  // leaves the others as they were.
  const auto usersFile =
      OpenForWriteBack(files.UsersFilePath, kUsersFileRecordLength, location::kUsersFileWrite);
  const auto pcboardSysFile =
      OpenForWriteBack(files.PcboardSysPath, kPcboardSysLength, location::kPcboardSysWrite);
  std::unique_ptr<RecordFile> usersSysFile;
  if (withUsersSys) {
    usersSysFile =
        OpenForWriteBack(files.UsersSysPath, out.usersSys.size(), location::kUsersSysWrite);
  }

  UpdateUsersFileRecord(*usersFile, out.userRecord, out.usersAsRead, out.usersNow);
  AtLocation(location::kPcboardSysWrite, [&] { pcboardSysFile->Write(1, out.pcboardSys); });
  if (withUsersSys) {
    AtLocation(location::kUsersSysWrite, [&] { usersSysFile->Write(1, out.usersSys); });
  }
}

}  // namespace

std::string SiblingPcboardSysPath(std::string_view usersSysPath) {
  const std::size_t keep = usersSysPath.size() >= 9 ? usersSysPath.size() - 9 : 0;
  return std::string(usersSysPath.substr(0, keep)) + "PCBOARD.SYS";
}

std::string SiblingPcboardDatPath(DropFileType type, std::string_view dropFilePath) {
  if (type == DropFileType::kUsersSys) {
    const std::size_t keep = dropFilePath.size() >= 9 ? dropFilePath.size() - 9 : 0;
    return std::string(dropFilePath.substr(0, keep)) + "PCBOARD.DAT";
  }
  const std::size_t keep = dropFilePath.size() >= 3 ? dropFilePath.size() - 3 : 0;
  return std::string(dropFilePath.substr(0, keep)) + "DAT";
}

std::optional<Refusal> ReadPcboardSys(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kPcboardSys;
  PcboardFilesAsRead& files = session.PcboardAsRead;
  files.PcboardSysPath = HostPathOf(session.DropFilePath, context);
  RequireDropFile(files.PcboardSysPath, location::kPcboardSys, context.dropFileNotice);
  files.PcboardSys =
      ReadBoardRecord(files.PcboardSysPath, kPcboardSysLength, 1, location::kPcboardSys);
  const PcboardSysRecord pcboardSys = ParsePcboardSys(files.PcboardSys);
  TakePcboardSys(session, pcboardSys);
  if (auto refusal = RefusalWithoutConnectSpeed(session, files.PcboardSysPath)) return refusal;
  const std::string usersFile = ReadPcboardDat(session, context);
  ReadUsersFileRecord(session, usersFile, pcboardSys.UserRecord, context);
  return std::nullopt;
}

std::optional<Refusal> ReadUsersSys(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kUsersSys;
  PcboardFilesAsRead& files = session.PcboardAsRead;
  files.PcboardSysPath = HostPathOf(SiblingPcboardSysPath(session.DropFilePath), context);
  std::optional<Record> pcboardSysRecord = ReadPcboardSysBesideUsersSys(files.PcboardSysPath);
  if (!pcboardSysRecord) return ShortPcboardSys(session);
  files.PcboardSys = std::move(*pcboardSysRecord);
  const PcboardSysRecord pcboardSys = ParsePcboardSys(files.PcboardSys);
  TakePcboardSys(session, pcboardSys);
  if (auto refusal = RefusalWithoutConnectSpeed(session, files.PcboardSysPath)) return refusal;
  const std::string usersFile = ReadPcboardDat(session, context);
  ReadUsersFileRecord(session, usersFile, pcboardSys.UserRecord, context);
  files.UsersSysPath = HostPathOf(session.DropFilePath, context);
  files.UsersSys = ReadUsersSysRecord(files.UsersSysPath);
  TakeUsersSys(session, ParseUsersSys(files.UsersSys));
  return std::nullopt;
}

std::string ReadPcboardDat(DoorSession& session, const ReaderContext& context) {
  std::string datPath = EnvironmentValue(context, "PCBDAT");
  if (datPath.empty()) datPath = SiblingPcboardDatPath(session.DropFileType, session.DropFilePath);
  const std::string path = HostPathOf(datPath, context);
  std::string usersFile;
  bool sysopFlagRule = false;
  AtLocation(location::kPcboardDat, [&] {
    platform::TextFileReader dat(path);
    for (int n = 1; n <= kPcboardDatLines; ++n) {
      const std::string line = dat.ReadLine();
      if (n == kUsersFileLine) usersFile = std::string(platform::Trim(line));
      if (n == kSysopFlagLine) sysopFlagRule = platform::LeadingNumber(line) == -1;
    }
  });
  if (sysopFlagRule && session.PcbSysopFlag.empty()) session.PcbSysopFlag = "X";
  return usersFile;
}

void WritePcboardSys(DoorSession& session, const platform::LocalTime& now) {
  WritePcboardFiles(session, DropFileType::kPcboardSys, now);
}

void WriteUsersSys(DoorSession& session, const platform::LocalTime& now) {
  WritePcboardFiles(session, DropFileType::kUsersSys, now);
}

}  // namespace dropfiles
