// The fixed-length records of a PCBoard board: PCBOARD.SYS (the line and
// the session), a record of the users file (the caller's account) and
// USERS.SYS (a copy of the account for doors, headed by a version word).
//
// Each record is parsed from its bytes into a typed record, and formatted
// back onto the bytes it came from: only the fields that go back to the
// board and whose value differs from the record as read are put in, so a
// value the door did not change keeps the board's own spelling, and every
// byte the door does not know stays as it was. Integers are little-endian;
// texts are cut to their width or padded with blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dropfiles {

using RecordBytes = std::span<const std::uint8_t>;
using MutableRecordBytes = std::span<std::uint8_t>;

inline constexpr std::size_t kPcboardSysLength = 128;
inline constexpr std::size_t kUsersFileRecordLength = 400;
inline constexpr std::size_t kUsersSysLength = 258;
inline constexpr std::size_t kUsersSysAliasLength = 285;  // from version 1500 on
inline constexpr std::int16_t kUsersSysAliasVersion = 1500;

// PCBOARD.SYS, 128 bytes. Offsets on the right.
struct PcboardSysRecord {
  bool ScreenDisplay = false;    // 0: "-1" true, anything else false
  bool PrinterOn = false;        // 2
  bool PageBell = false;         // 4
  bool CallerAlarm = false;      // 6
  std::string SysopFlag;         // 8, one character, a blank reads ""
  bool ErrorCorrecting = false;  // 9
  std::string Graphics;          // 11: "Y" when the byte is Y, else "N"
  std::string NodeChatStatus;    // 12, one character
  std::string ConnectSpeed;      // 18, 5, trimmed and in capitals
  std::uint16_t UserRecord = 0;  // 23, unsigned
  std::string FirstName;         // 25, 15, trimmed
  std::int16_t LogonMinute = 0;  // 52, minutes since midnight
  std::int16_t MinutesUsed = 0;  // 54
  std::string LogonTimeText;     // 56, 5 (HH:MM)
  std::int32_t DownloadK = 0;    // 63, 16 bits: the download allowance in K
  std::string LanguageExt;       // 80, 4, as read
  std::string FullName;          // 84, 25, trimmed
  std::int16_t MinutesLeft = 0;  // 109
  std::int16_t Node = 0;         // 111, one byte
  std::int16_t ComPort = 0;      // 125, a digit; any other byte 0
};

PcboardSysRecord ParsePcboardSys(RecordBytes record);
// Puts in what goes back to the board where `now` differs from `asRead`:
// the four toggles, the sysop flag, graphics, node chat status, minutes
// used, download allowance, language extension (trimmed, padded on the
// right) and minutes left.
void FormatPcboardSys(const PcboardSysRecord& asRead, const PcboardSysRecord& now,
                      MutableRecordBytes record);

// A record of the users file, 400 bytes.
struct UsersFileRecord {
  std::string City;               // 25, 24, trimmed
  std::string BusinessPhone;      // 61, 13, trimmed
  std::string HomePhone;          // 74, 13, trimmed
  std::string LastDateOn;         // 87, 6: YYMMDD on disk, MM-DD-YY here
  std::string ExpertMode;         // 98, 1
  std::string Protocol;           // 99, 1
  std::string LastFileScanDate;   // 101, 6
  std::int32_t SecurityLevel = 0;  // 107, one byte
  std::int16_t TimesOn = 0;       // 108
  std::int16_t PageLength = 0;    // 110, one byte
  std::int32_t Uploads = 0;       // 111, 16 bits
  std::int32_t Downloads = 0;     // 113, 16 bits
  std::string Comment;            // 123, 30, not trimmed
  std::string ExpirationDate;     // 185, 6, YYMMDD
};

UsersFileRecord ParseUsersFile(RecordBytes record);
// False when a one-byte field (security level, page length) cannot hold
// its value.
bool FitsUsersFile(const UsersFileRecord& record);
// Puts in every field of the record that differs from `asRead`. Throws
// error 6 (overflow) without touching a byte when the record does not fit.
void FormatUsersFile(const UsersFileRecord& asRead, const UsersFileRecord& now,
                     MutableRecordBytes record);

// The date of the last call: YYMMDD (trimmed) read as MM-DD-YY, and back.
std::string DashedFromYymmdd(std::string_view yymmdd);
std::string YymmddFromDashed(std::string_view dashed);

// USERS.SYS: 258 bytes, or 285 (with the alias) from version 1500 on.
struct UsersSysRecord {
  std::int16_t Version = 0;             // 0
  std::uint8_t Updated = 0;             // 39: 1 once a door wrote the record
  std::string FullName;                 // 40, 26 }
  std::string City;                     // 66, 25 } NUL bytes read as blanks,
  std::string BusinessPhone;            // 104, 14 } then trimmed
  std::string HomePhone;                // 118, 14 }
  std::string LastCallTime;             // 134, 6: HH:MM and a blank
  bool Expert = false;                  // 140: byte value 1
  std::string Protocol;                 // 141, 1
  std::int32_t SecurityLevel = 0;       // 145, 16 bits
  std::int16_t TimesOn = 0;             // 147
  std::int16_t PageLength = 0;          // 149, one byte
  std::int32_t Uploads = 0;             // 150, 16 bits
  std::int32_t Downloads = 0;           // 152, 16 bits
  std::int32_t DailyDownloadBytes = 0;  // 154
  std::string Comment;                  // 158, 31, NULs as blanks, trimmed
  std::int16_t MinutesToday = 0;        // 220
  std::int16_t LastConference = 0;      // 226
  std::int32_t TotalDownloadBytes = 0;  // 228
  std::int32_t TotalUploadBytes = 0;    // 232
  std::int16_t DeleteFlag = 0;          // 236, one byte
  std::int32_t MessagesRead = 0;        // 250
  std::int32_t MessagesLeft = 0;        // 254
  std::string Alias;  // 259, 26 (285-byte form), NULs as blanks, trimmed;
                      // "" when byte 258 is "0"
};

// The record length of a USERS.SYS of this version.
std::size_t UsersSysLength(std::int16_t version);
// The version word at the head of a USERS.SYS record.
std::int16_t UsersSysVersionOf(RecordBytes record);
// The form (with or without alias) is taken from the record's length.
UsersSysRecord ParseUsersSys(RecordBytes record);
// False when a one-byte field (page length, delete flag) cannot hold its
// value.
bool FitsUsersSys(const UsersSysRecord& record);
// Puts in what goes back to the board where `now` differs from `asRead`:
// the updated marker, the time of the last call, protocol, security level,
// page length, uploads, downloads, the byte counts, minutes today, last
// conference, delete flag, messages read and left; and in the 285-byte
// form the alias, always, padded with blanks. The expiration day number
// (222) is never changed. Throws error 6 without touching a byte when the
// record does not fit.
void FormatUsersSys(const UsersSysRecord& asRead, const UsersSysRecord& now,
                    MutableRecordBytes record);

}  // namespace dropfiles
