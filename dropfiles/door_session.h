// The door session record: the caller and the line as the door uses them,
// the door's time fields, and the drop file as it was read. One instance per
// run, filled once at start-up by one drop-file reader (or with the
// local-mode values), written back once at the exit.
//
// The session holds what the door reads. A value a board's file carries
// only to be given back (a password, a phone number, a line the door does
// not know) is not copied out of the file: it stays in the lines or records
// as read, and the writer gives it back from there, byte for byte.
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

// Which drop file was read; decides the writer at the exit. The kinds are
// named, each with its descriptor, in drop_file_kinds.h; 0 is none.
enum class DropFileType : std::int16_t;

// The PCBoard record files as the board wrote them and where they are on
// this host: the writers give back every byte the door did not change. The
// caller's record number in the users file is PCBOARD.SYS's; what the
// caller's account holds beyond the session's values is read from the
// records when they are written back.
struct PcboardFilesAsRead {
  std::string PcboardSysPath;
  std::string UsersFilePath;
  std::string UsersSysPath;  // type 2 only
  std::vector<std::uint8_t> PcboardSys;       // 128 bytes
  std::vector<std::uint8_t> UsersFileRecord;  // 400 bytes, the caller's record
  std::vector<std::uint8_t> UsersSys;         // 258 or 285 bytes, by version
};

struct DoorSession {
  // Caller identity.
  std::string UserName;
  std::string UserFirstName;
  std::string UserAlias;  // the caller's handle, where the drop file gives one
  std::int32_t SecurityLevel = 0;

  // Line and terminal.
  std::string ConnectSpeed;
  std::int16_t ComPort = 0;
  std::int16_t Node = 0;
  bool LocalMode = false;
  bool ErrorCorrecting = false;
  bool ScreenDisplay = false;
  bool AnsiTerminal = false;
  bool ColourAllowed = false;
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
  std::string LastDateOn;

  // Counters.
  std::int16_t TimesOn = 0;
  std::int32_t Uploads = 0;
  std::int32_t Downloads = 0;

  // BBS and system.
  std::string DropFilePath;
  dropfiles::DropFileType DropFileType{};  // none
  std::string BbsName;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string DoorTitle;
  std::string PcbSysopFlag;  // PCBoard: one character, shown on the status line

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
