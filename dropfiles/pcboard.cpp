#include "dropfiles/pcboard.h"

#include <cstdint>
#include <memory>
#include <vector>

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

// The PCBOARD.SYS fields of both types; the language and the full name only
// for type 1 (type 2 takes the name from USERS.SYS).
void TakePcboardSys(DoorSession& s, const PcboardSysRecord& p) {
  s.ScreenDisplay = p.ScreenDisplay;
  s.PrinterOn = p.PrinterOn;
  s.PageBell = p.PageBell;
  s.CallerAlarm = p.CallerAlarm;
  s.PcbSysopFlag = p.SysopFlag;
  s.ErrorCorrecting = p.ErrorCorrecting;
  s.GraphicsText = p.Graphics;
  s.ColourAllowed = p.Graphics == "Y";
  s.NodeChatStatus = p.NodeChatStatus;
  s.ConnectSpeed = p.ConnectSpeed;
  s.UserRecord = p.UserRecord;
  s.UserFirstName = p.FirstName;
  s.LogonMinute = p.LogonMinute;
  s.LogonTimeText = p.LogonTimeText;
  s.DownloadByteLimit = p.DownloadK * 1024;
  s.TimeLeftAtEntry = p.MinutesLeft;
  s.Node = p.Node;
  s.ComPort = p.ComPort;
  if (s.DropFileType == DropFileType::kPcboardSys) {
    s.LanguageExt = p.LanguageExt;
    s.UserName = p.FullName;
  }
}

// A PCBOARD.SYS without a connect speed describes no caller: the door ends
// at once, writing nothing back.
void RefuseWithoutConnectSpeed(const DoorSession& s, const std::string& path) {
  if (s.ConnectSpeed.empty()) {
    throw SessionRefused{"no connect speed in " + path + ", session not started"};
  }
}

// The users-file fields that only type 1 takes from the users file; type 2
// takes them from USERS.SYS.
void TakeUsersFileAccount(DoorSession& s, const UsersFileRecord& u) {
  s.City = u.City;
  s.BusinessPhone = u.BusinessPhone;
  s.HomePhone = u.HomePhone;
  s.ExpertMode = u.ExpertMode;
  s.Protocol = u.Protocol;
  s.SecurityLevel = u.SecurityLevel;
  s.TimesOn = u.TimesOn;
  s.PageLength = u.PageLength;
  s.Uploads = u.Uploads;
  s.Downloads = u.Downloads;
  s.UserComment = u.Comment;
}

// The caller's record of the users file that PCBOARD.DAT names. Record 0
// is no record: error 63.
void ReadUsersFileRecord(DoorSession& s, const ReaderContext& context) {
  PcboardFilesAsRead& files = s.PcboardAsRead;
  files.UsersFilePath = HostPathOf(s.UsersFilePath, context);
  files.UsersFileRecord = ReadBoardRecord(files.UsersFilePath, kUsersFileRecordLength,
                                          s.UserRecord, location::kUsersFile);
  const UsersFileRecord u = ParseUsersFile(files.UsersFileRecord);
  s.LastDateOn = u.LastDateOn;
  s.LastFileScanDate = u.LastFileScanDate;
  s.ExpirationDate = u.ExpirationDate;
  if (s.DropFileType == DropFileType::kPcboardSys) TakeUsersFileAccount(s, u);
}

// Type 2: PCBOARD.SYS beside USERS.SYS. One shorter than a record is said
// on the local console and ends the program; nothing is written back.
Record ReadPcboardSysBesideUsersSys(const std::string& path, const ReaderContext& context) {
  Record record(kPcboardSysLength);
  const bool tooShort = AtLocation(location::kPcboardSys, [&] {
    RecordFile file(path, kPcboardSysLength, RecordOpen::kExistingReadOnly);
    if (file.RecordCount() < 1) return true;
    file.Read(1, record);
    return false;
  });
  if (tooShort) {
    if (context.shortPcboardSysNotice) context.shortPcboardSysNotice();
    throw platform::ProgramEnd{0};
  }
  return record;
}

// USERS.SYS: 258 bytes, or 285 when its version word is 1500 or more.
Record ReadUsersSysRecord(const std::string& path) {
  const Record head = ReadBoardRecord(path, kUsersSysLength, 1, location::kUsersSys);
  const std::size_t length = UsersSysLength(UsersSysVersionOf(head));
  if (length == kUsersSysLength) return head;
  return ReadBoardRecord(path, length, 1, location::kUsersSys);
}

void TakeUsersSys(DoorSession& s, const UsersSysRecord& u) {
  s.UsersSysVersion = u.Version;
  s.UserName = u.FullName;
  s.City = u.City;
  s.BusinessPhone = u.BusinessPhone;
  s.HomePhone = u.HomePhone;
  s.ExpertMode = u.Expert ? "Y" : "N";
  s.Protocol = u.Protocol;
  s.SecurityLevel = u.SecurityLevel;
  s.TimesOn = u.TimesOn;
  s.PageLength = u.PageLength;
  s.Uploads = u.Uploads;
  s.Downloads = u.Downloads;
  s.DailyDownloadBytes = u.DailyDownloadBytes;
  s.UserComment = u.Comment;
  s.ElapsedMinutesToday = u.MinutesToday;
  s.LastConference = u.LastConference;
  s.TotalDownloadBytes = u.TotalDownloadBytes;
  s.TotalUploadBytes = u.TotalUploadBytes;
  s.DeleteFlag = u.DeleteFlag;
  s.MessagesRead = u.MessagesRead;
  s.MessagesLeft = u.MessagesLeft;
  s.UserAlias = u.Alias;
}

// ---------------------------------------------------------------------------
// Writing: each record starts from the one read at start-up, with the
// session's values put in.

PcboardSysRecord PcboardSysFromSession(const DoorSession& s, DropFileType type,
                                       PcboardSysRecord p) {
  p.ScreenDisplay = s.ScreenDisplay;
  p.PrinterOn = s.PrinterOn;
  p.PageBell = s.PageBell;
  p.CallerAlarm = s.CallerAlarm;
  p.SysopFlag = s.PcbSysopFlag;
  p.Graphics = s.GraphicsText;
  p.NodeChatStatus = s.NodeChatStatus;
  p.MinutesUsed = s.MinutesUsed;
  p.DownloadK = s.DownloadByteLimit / 1024;
  if (type == DropFileType::kPcboardSys) p.LanguageExt = s.LanguageExt;
  p.MinutesLeft = s.TimeLeftMinutes;
  return p;
}

UsersFileRecord UsersFileFromSession(const DoorSession& s, UsersFileRecord u) {
  u.City = s.City;
  u.BusinessPhone = s.BusinessPhone;
  u.HomePhone = s.HomePhone;
  u.LastDateOn = s.LastDateOn;
  u.ExpertMode = s.ExpertMode;
  u.Protocol = s.Protocol;
  u.LastFileScanDate = s.LastFileScanDate;
  u.SecurityLevel = s.SecurityLevel;
  u.TimesOn = s.TimesOn;
  u.PageLength = s.PageLength;
  u.Uploads = s.Uploads;
  u.Downloads = s.Downloads;
  u.Comment = s.UserComment;
  u.ExpirationDate = s.ExpirationDate;
  return u;
}

UsersSysRecord UsersSysFromSession(const DoorSession& s, UsersSysRecord u,
                                   const platform::LocalTime& now) {
  u.Updated = 1;
  u.LastCallTime = platform::HourMinuteText(now) + " ";
  u.Protocol = s.Protocol;
  u.SecurityLevel = s.SecurityLevel;
  u.PageLength = s.PageLength;
  u.Uploads = s.Uploads;
  u.Downloads = s.Downloads;
  u.DailyDownloadBytes = s.DailyDownloadBytes;
  u.MinutesToday = static_cast<std::int16_t>(s.ElapsedMinutesToday + s.TimeAdjustMinutes);
  u.LastConference = s.LastConference;
  u.TotalDownloadBytes = s.TotalDownloadBytes;
  u.TotalUploadBytes = s.TotalUploadBytes;
  u.DeleteFlag = s.DeleteFlag;
  u.MessagesRead = s.MessagesRead;
  u.MessagesLeft = s.MessagesLeft;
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

// The write-back of both types, in the board's order: users file,
// PCBOARD.SYS, then (type 2) USERS.SYS.
void WritePcboardFiles(const DoorSession& s, DropFileType type, const platform::LocalTime& now) {
  const PcboardFilesAsRead& files = s.PcboardAsRead;
  const bool withUsersSys = type == DropFileType::kUsersSys;

  // Every new value is worked out and checked before a file is touched, so
  // a value that does not fit leaves all of them as they were.
  const UsersFileRecord usersAsRead = ParseUsersFile(files.UsersFileRecord);
  const UsersFileRecord usersNow = UsersFileFromSession(s, usersAsRead);
  if (!FitsUsersFile(usersNow)) {
    throw platform::RuntimeError(platform::errc::kOverflow, location::kUsersFileWrite);
  }
  Record pcboardSys = files.PcboardSys;
  const PcboardSysRecord pcboardAsRead = ParsePcboardSys(pcboardSys);
  FormatPcboardSys(pcboardAsRead, PcboardSysFromSession(s, type, pcboardAsRead), pcboardSys);
  Record usersSys = files.UsersSys;
  if (withUsersSys) {
    const UsersSysRecord usersSysAsRead = ParseUsersSys(usersSys);
    const UsersSysRecord usersSysNow = UsersSysFromSession(s, usersSysAsRead, now);
    if (!FitsUsersSys(usersSysNow)) {
      throw platform::RuntimeError(platform::errc::kOverflow, location::kUsersSysWrite);
    }
    FormatUsersSys(usersSysAsRead, usersSysNow, usersSys);
  }

  // Every file is opened before the first one is written: one that has gone
  // leaves the others as they were.
  const auto usersFile =
      OpenForWriteBack(files.UsersFilePath, kUsersFileRecordLength, location::kUsersFileWrite);
  const auto pcboardSysFile =
      OpenForWriteBack(files.PcboardSysPath, kPcboardSysLength, location::kPcboardSysWrite);
  std::unique_ptr<RecordFile> usersSysFile;
  if (withUsersSys) {
    usersSysFile = OpenForWriteBack(files.UsersSysPath, usersSys.size(), location::kUsersSysWrite);
  }

  UpdateUsersFileRecord(*usersFile, s.UserRecord, usersAsRead, usersNow);
  AtLocation(location::kPcboardSysWrite, [&] { pcboardSysFile->Write(1, pcboardSys); });
  if (withUsersSys) {
    AtLocation(location::kUsersSysWrite, [&] { usersSysFile->Write(1, usersSys); });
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

void ReadPcboardSys(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kPcboardSys;
  PcboardFilesAsRead& files = session.PcboardAsRead;
  files.PcboardSysPath = HostPathOf(session.DropFilePath, context);
  RequireDropFile(files.PcboardSysPath, location::kPcboardSys, context.dropFileNotice);
  files.PcboardSys =
      ReadBoardRecord(files.PcboardSysPath, kPcboardSysLength, 1, location::kPcboardSys);
  TakePcboardSys(session, ParsePcboardSys(files.PcboardSys));
  RefuseWithoutConnectSpeed(session, files.PcboardSysPath);
  ReadPcboardDat(session, context);
  ReadUsersFileRecord(session, context);
}

void ReadUsersSys(DoorSession& session, const ReaderContext& context) {
  session.DropFileType = DropFileType::kUsersSys;
  PcboardFilesAsRead& files = session.PcboardAsRead;
  files.PcboardSysPath = HostPathOf(SiblingPcboardSysPath(session.DropFilePath), context);
  files.PcboardSys = ReadPcboardSysBesideUsersSys(files.PcboardSysPath, context);
  TakePcboardSys(session, ParsePcboardSys(files.PcboardSys));
  RefuseWithoutConnectSpeed(session, files.PcboardSysPath);
  ReadPcboardDat(session, context);
  ReadUsersFileRecord(session, context);
  files.UsersSysPath = HostPathOf(session.DropFilePath, context);
  files.UsersSys = ReadUsersSysRecord(files.UsersSysPath);
  TakeUsersSys(session, ParseUsersSys(files.UsersSys));
}

void ReadPcboardDat(DoorSession& session, const ReaderContext& context) {
  session.PcbDatPath = EnvironmentValue(context, "PCBDAT");
  if (session.PcbDatPath.empty()) {
    session.PcbDatPath = SiblingPcboardDatPath(session.DropFileType, session.DropFilePath);
  }
  const std::string path = HostPathOf(session.PcbDatPath, context);
  bool sysopFlagRule = false;
  AtLocation(location::kPcboardDat, [&] {
    platform::TextFileReader dat(path);
    for (int n = 1; n <= kPcboardDatLines; ++n) {
      const std::string line = dat.ReadLine();
      if (n == kUsersFileLine) session.UsersFilePath = std::string(platform::Trim(line));
      if (n == kSysopFlagLine) sysopFlagRule = platform::LeadingNumber(line) == -1;
    }
  });
  if (sysopFlagRule && session.PcbSysopFlag.empty()) session.PcbSysopFlag = "X";
}

void WritePcboardSys(DoorSession& session, const platform::LocalTime& now) {
  WritePcboardFiles(session, DropFileType::kPcboardSys, now);
}

void WriteUsersSys(DoorSession& session, const platform::LocalTime& now) {
  WritePcboardFiles(session, DropFileType::kUsersSys, now);
}

}  // namespace dropfiles
