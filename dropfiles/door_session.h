// The door session record: the caller and the line, every value a drop file
// carries that has to be written back, and the door's time fields. One
// instance per run, filled once at start-up by one drop-file reader (or with
// the local-mode values), written back once at the exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/text_drop_file.h"

namespace platform {
struct LocalTime;
}

namespace dropfiles {

// Which drop file was read; decides the writer at the exit.
enum class DropFileType : std::int16_t {
  kNone = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallInfo = 4,
  kDorinfo = 6,
  kSfDoors = 7,
  kUserInfo = 8,
  kGtUser = 9,
  kTriBbs = 10,
  kDoor32Sys = 11,  // the drop file of today's boards, beyond the DOS kinds
};

// The PCBoard record files as the board wrote them and where they are on
// this host: the writers give back every byte the door did not change.
struct PcboardFilesAsRead {
  std::string PcboardSysPath;
  std::string UsersFilePath;
  std::string UsersSysPath;  // type 2 only
  std::vector<std::uint8_t> PcboardSys;       // 128 bytes
  std::vector<std::uint8_t> UsersFileRecord;  // 400 bytes, record UserRecord
  std::vector<std::uint8_t> UsersSys;         // 258 or 285 bytes, by version
};

struct DoorSession {
  // Caller identity.
  std::string UserName;
  std::string UserFirstName;
  std::string UserLastName;
  std::string UserAlias;
  std::string Password;
  std::string City;
  std::string HomePhone;
  std::string BusinessPhone;
  std::string Birthdate;
  std::string UserComment;
  std::uint16_t UserRecord = 0;  // unsigned: boards have more than 32767 users
  std::int32_t SecurityLevel = 0;

  // Line and terminal.
  std::string ConnectSpeed;
  std::string PortSpeed;
  std::string ComPortText;
  std::int16_t ComPort = 0;
  std::int16_t Node = 0;
  bool LocalMode = false;
  bool ErrorCorrecting = false;
  std::string ConnectInfo;
  std::int16_t DataBits = 0;
  bool ScreenDisplay = false;
  bool AnsiTerminal = false;
  bool ColourAllowed = false;
  std::string GraphicsText;
  std::int16_t PageLength = 0;
  std::string ExpertMode;
  std::string Protocol;
  bool PrinterOn = false;
  bool PageBell = false;
  bool CallerAlarm = false;

  // Time.
  std::int16_t TimeLeftAtEntry = 0;
  std::int16_t TimeLeftMinutes = 0;
  std::int16_t MinutesUsed = 0;
  std::int16_t TimeAdjustMinutes = 0;
  std::int16_t DoorStartMinute = 0;
  std::string LogonTimeText;
  std::int16_t LogonMinute = 0;
  std::int32_t LogonSeconds = 0;
  std::string LogonTimeLine;
  std::int16_t TimeAllowed = 0;
  std::int16_t ElapsedMinutesToday = 0;
  std::int16_t TimeCredits = 0;
  std::string SecondsLeftText;
  std::string LastDateOn;
  std::string LastCallTime;
  std::string LastFileScanDate;
  std::string ExpirationDate;
  std::string EventTime;

  // Counters.
  std::int16_t TimesOn = 0;
  std::int32_t Uploads = 0;
  std::int32_t Downloads = 0;
  std::int32_t FilesToday = 0;
  std::int32_t DailyDownloadK = 0;
  std::int32_t MaxDailyDownloadK = 0;
  std::int32_t TotalUploadK = 0;
  std::int32_t TotalDownloadK = 0;
  std::int32_t DailyDownloadBytes = 0;
  std::int32_t TotalUploadBytes = 0;
  std::int32_t TotalDownloadBytes = 0;
  std::int32_t DownloadByteLimit = 0;
  std::int16_t MaxDailyFiles = 0;
  std::int16_t DoorsOpened = 0;
  std::int32_t MessagesLeft = 0;  // 32 bits as USERS.SYS holds them
  std::int32_t MessagesRead = 0;
  std::int16_t DefaultColour = 0;

  // BBS and system.
  std::string DropFilePath;
  dropfiles::DropFileType DropFileType = dropfiles::DropFileType::kNone;
  std::string BbsName;
  std::string DropBbsName;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string SysopName;
  std::string DropSysopFirstName;
  std::string DropSysopLastName;
  std::string DropSysopName;
  std::string DoorTitle;
  std::string Conference;
  std::string ConferencesRegistered;
  std::string MainDirPath;
  std::string GenDirPath;
  std::string RecordLockingText;
  std::string AnsiInNgMode;

  // PCBoard.
  std::string PcbSysopFlag;
  std::string NodeChatStatus;
  std::string LanguageExt;
  std::int16_t UsersSysVersion = 0;
  std::int16_t DeleteFlag = 0;
  std::int16_t LastConference = 0;
  std::string PcbDatPath;
  std::string UsersFilePath;

  // Carried through unchanged, by format.
  std::string DoorSysBaudText;
  std::string CallInfoLine10;
  std::int32_t CallInfoLine16 = 0;
  std::string CallInfoLine18;
  std::string CallInfoLine24;
  std::string CallInfoLine27;
  std::string CallInfoLine28;
  std::string CallInfoLine32;
  std::string CallInfoLine34;
  std::string CallInfoLine36;
  std::string DorinfoBaudLine;
  std::string DorinfoLine6;
  std::string DorinfoLine13;
  std::int32_t SfDoorsLine8 = 0;
  std::string SfDoorsLine9;
  std::string SfAnsiText;
  std::int32_t SfDoorsLine16 = 0;
  std::string SfDoorsLine17;
  std::string SfDoorsLine18;
  std::string SfDoorsLine19;
  std::string SfDoorsLine20;
  std::string SfDoorsLine22;
  std::string SfDoorsLine23;
  std::int32_t SfDoorsLine25 = 0;
  std::string SfDoorsLine33;
  std::string UserInfoLine3;
  std::string UserInfoLine4;
  std::string UserInfoLine7;
  std::string UserInfoLine9;
  std::int16_t UserInfoLine10 = 0;
  std::int16_t UserInfoLine11 = 0;
  std::string UserInfoLine12;
  std::int16_t UserInfoLine13 = 0;
  std::string UserInfoLine14;
  std::string UserInfoLine16;
  std::int32_t UserInfoLine17 = 0;
  std::int32_t UserInfoLine18 = 0;
  std::string TriBbsLine15;

  // DOOR32.SYS: how the board hands the caller over (0 local, 1 serial,
  // 2 telnet) and the descriptor of the connection the door inherits.
  std::int32_t CommType = 0;
  std::int32_t CommHandle = 0;

  // The text drop file as the board wrote it: the writer gives back every
  // line whose value the door did not change exactly as it was read.
  DropFileLines DropFileAsRead;
  // The same for the PCBoard record files.
  PcboardFilesAsRead PcboardAsRead;
};

// Fills the values of a session without a BBS ("LOCAL" on the command line),
// taking the logon time and date from now.
void SetLocalSession(DoorSession& session, const platform::LocalTime& now);

// A date as MM-DD-YY, the form of LastDateOn.
std::string DashedDateOf(const platform::LocalTime& date);

// LogonMinute from LogonTimeText: the hour number in its first two
// characters x 60 + the minute number in its last two.
std::int16_t LogonMinuteOf(std::string_view logonTimeText);

// The logon time a drop file gives, into LogonTimeText and LogonMinute. An
// empty text takes the time of day; a text that is no clock time (a board
// writes "N") is kept as the text, and the logon minute is the time of day.
void SetLogonTime(DoorSession& session, std::string_view text, const platform::LocalTime& now);

// The time keeping of the session at `now`, across midnight: NowMinute,
// MinutesInDoor, MinutesUsed and TimeLeftMinutes.
struct SessionTimes {
  int NowMinute = 0;
  int MinutesInDoor = 0;
};
SessionTimes UpdateTimes(DoorSession& session, const platform::LocalTime& now);

// The minutes left that go back to the board: the minutes its file gave
// (as spelled there, which may be more than the 16-bit field the door counts
// in holds) less the minutes the door took; 0 when the time is used up.
std::int32_t MinutesLeftForBoard(const DoorSession& session, std::string_view minutesAsRead);

}  // namespace dropfiles
