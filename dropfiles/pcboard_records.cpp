/*
 * Turns the fixed-length records of PCBOARD.SYS, a users-file record and USERS.SYS into field
 * structs, and puts changed values back. The Parse functions read each field at a fixed byte
 * offset: blank-padded texts are trimmed, NUL-padded USERS.SYS texts become blanks, integers are
 * little-endian and flags are "-1" or " 0". A Format function takes the struct as read and as it
 * is now, and writes only the fields that differ into a buffer that already holds the bytes read,
 * so every other byte and the board's own spacing stay as they were. A record of the wrong length
 * is refused with an illegal-function-call error, and the users-file and USERS.SYS formatters
 * check their one-byte fields before changing anything.
 */
#include "dropfiles/pcboard_records.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// ---------------------------------------------------------------------------
// Reading fields

std::string TextAt(RecordBytes r, std::size_t offset, std::size_t width) {
  // Copies exactly `width` bytes, NULs included; the caller must keep offset plus width within the
  // record.
  return std::string(reinterpret_cast<const char*>(r.data() + offset), width);
}

std::string TrimmedAt(RecordBytes r, std::size_t offset, std::size_t width) {
  return std::string(platform::Trim(TextAt(r, offset, width)));
}

// USERS.SYS texts end at a NUL and may be padded with more of them.
std::string NulTextAt(RecordBytes r, std::size_t offset, std::size_t width) {
  std::string text = TextAt(r, offset, width);
  // Example: "ABC\0\0" becomes "ABC  " and trims to "ABC". A NUL in the middle of a name also
  // becomes a blank rather than ending the text.
  std::replace(text.begin(), text.end(), '\0', ' ');
  return std::string(platform::Trim(text));
}

std::uint16_t Uint16At(RecordBytes r, std::size_t offset) {
  // Low byte first: bytes 0x34 then 0x12 give 0x1234, which is 4660.
  return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

std::int16_t Int16At(RecordBytes r, std::size_t offset) {
  // Read unsigned, then reinterpreted as signed: bytes 0xFF 0xFF give 65535, which becomes -1.
  return static_cast<std::int16_t>(Uint16At(r, offset));
}

std::int32_t Int32At(RecordBytes r, std::size_t offset) {
  const std::uint32_t value = std::uint32_t{r[offset]} | (std::uint32_t{r[offset + 1]} << 8) |
                              (std::uint32_t{r[offset + 2]} << 16) |
                              (std::uint32_t{r[offset + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

// "-1" is true; " 0" and anything else false.
bool FlagAt(RecordBytes r, std::size_t offset) {
  return r[offset] == '-' && r[offset + 1] == '1';
}

// ---------------------------------------------------------------------------
// Writing fields

// The text cut to the width or padded with blanks.
std::string Padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  // Example: "AB" at width 4 gives "AB  "; "ABCDEF" at width 4 gives "ABCD".
  field.resize(width, ' ');
  return field;
}

void PutText(MutableRecordBytes r, std::size_t offset, std::size_t width, std::string_view text) {
  const std::string field = Padded(text, width);
  std::copy(field.begin(), field.end(), r.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A text field goes back when its padded form changed; a value the door
// read and kept therefore keeps the board's own spacing.
void PutTextIfChanged(MutableRecordBytes r, std::size_t offset, std::size_t width,
                      std::string_view asRead, std::string_view now) {
  // Comparing the padded forms makes "Ann" and "Ann  " equal, so the trimming done on read does
  // not by itself cause a write.
  if (Padded(asRead, width) != Padded(now, width)) PutText(r, offset, width, now);
}

// The low 16 bits, little-endian.
void PutInt16(MutableRecordBytes r, std::size_t offset, std::int64_t value) {
  // Bits above the low 16 are dropped without error: 70000 (0x11170) is written as 0x1170, which
  // reads back as 4464.
  const auto bits = static_cast<std::uint16_t>(value);
  r[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  r[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void PutInt32(MutableRecordBytes r, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) r[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutFlag(MutableRecordBytes r, std::size_t offset, bool value) {
  PutText(r, offset, 2, value ? "-1" : " 0");
}

// The range of the single-byte fields: security level, page length and delete flag.
bool FitsByte(std::int64_t value) { return value >= 0 && value <= 255; }

// A record of the wrong length is a fault of the caller, not of the board.
void RequireLength(RecordBytes r, std::size_t length) {
  if (r.size() != length) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The part of a text BASIC's MID$ gives: from a 1-based position, at most
// `count` characters, nothing past the end.
std::string_view Mid(std::string_view text, std::size_t position, std::size_t count) {
  // Position is 1-based and must be at least 1. Mid("240131", 3, 2) gives "01"; position 7 of a
  // six-character text gives an empty view.
  if (position > text.size()) return {};
  return text.substr(position - 1, count);
}

std::string_view Right(std::string_view text, std::size_t count) {
  // Right("01-31-24", 2) gives "24"; a text no longer than `count` comes back whole.
  return text.substr(text.size() > count ? text.size() - count : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// PCBOARD.SYS

PcboardSysRecord ParsePcboardSys(RecordBytes r) {
  RequireLength(r, kPcboardSysLength);
  PcboardSysRecord p;
  p.ScreenDisplay = FlagAt(r, 0);
  p.PrinterOn = FlagAt(r, 2);
  p.PageBell = FlagAt(r, 4);
  p.CallerAlarm = FlagAt(r, 6);
  p.SysopFlag = TrimmedAt(r, 8, 1);
  p.ErrorCorrecting = FlagAt(r, 9);
  // Any byte other than 'Y' reads as "N", so an unchanged value compares equal on write-back and
  // the original byte is left alone.
  p.Graphics = r[11] == 'Y' ? "Y" : "N";
  p.NodeChatStatus = TextAt(r, 12, 1);
  // An all-blank field gives an empty text, which the reader in pcboard.cpp treats as no caller.
  p.ConnectSpeed = platform::UpperCase(TrimmedAt(r, 18, 5));
  p.UserRecord = Uint16At(r, 23);
  p.FirstName = TrimmedAt(r, 25, 15);
  p.LogonMinute = Int16At(r, 52);
  p.MinutesUsed = Int16At(r, 54);
  p.LogonTimeText = TextAt(r, 56, 5);
  p.DownloadK = Int16At(r, 63);
  p.LanguageExt = TextAt(r, 80, 4);
  p.FullName = TrimmedAt(r, 84, 25);
  p.MinutesLeft = Int16At(r, 109);
  p.Node = r[111];
  // Only a single digit at offset 125 gives a port number; any other byte gives port 0.
  p.ComPort = IsDigit(r[125]) ? static_cast<std::int16_t>(r[125] - '0') : std::int16_t{0};
  return p;
}

// Only the fields compared below are ever written. The connect speed, names, user record, node and
// port stay as the board wrote them. No range check is made here: the 16-bit fields are cut by
// PutInt16.
void FormatPcboardSys(const PcboardSysRecord& asRead, const PcboardSysRecord& now,
                      MutableRecordBytes r) {
  RequireLength(r, kPcboardSysLength);
  if (now.ScreenDisplay != asRead.ScreenDisplay) PutFlag(r, 0, now.ScreenDisplay);
  if (now.PrinterOn != asRead.PrinterOn) PutFlag(r, 2, now.PrinterOn);
  if (now.PageBell != asRead.PageBell) PutFlag(r, 4, now.PageBell);
  if (now.CallerAlarm != asRead.CallerAlarm) PutFlag(r, 6, now.CallerAlarm);
  PutTextIfChanged(r, 8, 1, asRead.SysopFlag, now.SysopFlag);
  PutTextIfChanged(r, 11, 1, asRead.Graphics, now.Graphics);
  PutTextIfChanged(r, 12, 1, asRead.NodeChatStatus, now.NodeChatStatus);
  if (now.MinutesUsed != asRead.MinutesUsed) PutInt16(r, 54, now.MinutesUsed);
  if (now.DownloadK != asRead.DownloadK) PutInt16(r, 63, now.DownloadK);
  if (now.LanguageExt != asRead.LanguageExt) {
    // The extension is trimmed, then cut or padded to four characters.
    PutText(r, 80, 4, platform::Trim(now.LanguageExt));
  }
  if (now.MinutesLeft != asRead.MinutesLeft) PutInt16(r, 109, now.MinutesLeft);
}

// ---------------------------------------------------------------------------
// Users file

std::string DashedFromYymmdd(std::string_view yymmdd) {
  const std::string_view t = platform::Trim(yymmdd);
  // Example: "240131" gives "01-31-24". An all-blank field trims to "" and gives "--".
  return std::string(Mid(t, 3, 2)) + "-" + std::string(Mid(t, 5, 2)) + "-" +
         std::string(Mid(t, 1, 2));
}

std::string YymmddFromDashed(std::string_view dashed) {
  // The reverse of DashedFromYymmdd: "01-31-24" gives "24" + "01" + "31" = "240131".
  return std::string(Right(dashed, 2)) + std::string(dashed.substr(0, 2)) +
         std::string(Mid(dashed, 4, 2));
}

UsersFileRecord ParseUsersFile(RecordBytes r) {
  RequireLength(r, kUsersFileRecordLength);
  UsersFileRecord u;
  u.City = TrimmedAt(r, 25, 24);
  u.BusinessPhone = TrimmedAt(r, 61, 13);
  u.HomePhone = TrimmedAt(r, 74, 13);
  // Stored as YYMMDD at offset 87 and held in the struct as MM-DD-YY.
  u.LastDateOn = DashedFromYymmdd(TextAt(r, 87, 6));
  u.ExpertMode = TextAt(r, 98, 1);
  u.Protocol = TextAt(r, 99, 1);
  u.LastFileScanDate = TextAt(r, 101, 6);
  u.SecurityLevel = r[107];
  u.TimesOn = Int16At(r, 108);
  u.PageLength = r[110];
  u.Uploads = Int16At(r, 111);
  u.Downloads = Int16At(r, 113);
  u.Comment = TextAt(r, 123, 30);
  u.ExpirationDate = TextAt(r, 185, 6);
  return u;
}

bool FitsUsersFile(const UsersFileRecord& u) {
  return FitsByte(u.SecurityLevel) && FitsByte(u.PageLength);
}

void FormatUsersFile(const UsersFileRecord& asRead, const UsersFileRecord& now,
                     MutableRecordBytes r) {
  RequireLength(r, kUsersFileRecordLength);
  // Checked before any byte changes, so an overflow leaves the buffer as it was.
  if (!FitsUsersFile(now)) throw platform::RuntimeError(platform::errc::kOverflow);
  PutTextIfChanged(r, 25, 24, asRead.City, now.City);
  PutTextIfChanged(r, 61, 13, asRead.BusinessPhone, now.BusinessPhone);
  PutTextIfChanged(r, 74, 13, asRead.HomePhone, now.HomePhone);
  // A date the door did not change goes back as read: a blank date reads
  // "--", which would not turn back into blanks.
  if (now.LastDateOn != asRead.LastDateOn) PutText(r, 87, 6, YymmddFromDashed(now.LastDateOn));
  PutTextIfChanged(r, 98, 1, asRead.ExpertMode, now.ExpertMode);
  PutTextIfChanged(r, 99, 1, asRead.Protocol, now.Protocol);
  PutTextIfChanged(r, 101, 6, asRead.LastFileScanDate, now.LastFileScanDate);
  if (now.SecurityLevel != asRead.SecurityLevel) {
    // FitsUsersFile above holds this value within 0 to 255, so the cast keeps the whole value.
    r[107] = static_cast<std::uint8_t>(now.SecurityLevel);
  }
  if (now.TimesOn != asRead.TimesOn) PutInt16(r, 108, now.TimesOn);
  if (now.PageLength != asRead.PageLength) r[110] = static_cast<std::uint8_t>(now.PageLength);
  if (now.Uploads != asRead.Uploads) PutInt16(r, 111, now.Uploads);
  if (now.Downloads != asRead.Downloads) PutInt16(r, 113, now.Downloads);
  PutTextIfChanged(r, 123, 30, asRead.Comment, now.Comment);
  PutTextIfChanged(r, 185, 6, asRead.ExpirationDate, now.ExpirationDate);
}

// ---------------------------------------------------------------------------
// USERS.SYS

std::size_t UsersSysLength(std::int16_t version) {
  // A version at or above the alias version selects the longer record, which holds an alias marker
  // at 258 and the alias at 259.
  return version >= kUsersSysAliasVersion ? kUsersSysAliasLength : kUsersSysLength;
}

std::int16_t UsersSysVersionOf(RecordBytes r) {
  if (r.size() < 2) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  // Only the first two bytes are needed, so the short record read first is enough to decide which
  // length to read again.
  return Int16At(r, 0);
}

UsersSysRecord ParseUsersSys(RecordBytes r) {
  // Either USERS.SYS length is accepted; any other length throws.
  if (r.size() != kUsersSysLength) RequireLength(r, kUsersSysAliasLength);
  UsersSysRecord u;
  u.Version = Int16At(r, 0);
  u.Updated = r[39];
  u.FullName = NulTextAt(r, 40, 26);
  u.City = NulTextAt(r, 66, 25);
  u.BusinessPhone = NulTextAt(r, 104, 14);
  u.HomePhone = NulTextAt(r, 118, 14);
  u.LastCallTime = TextAt(r, 134, 6);
  // Only the byte value 1 counts as expert mode; any other value is not expert.
  u.Expert = r[140] == 1;
  u.Protocol = TextAt(r, 141, 1);
  u.SecurityLevel = Int16At(r, 145);
  u.TimesOn = Int16At(r, 147);
  u.PageLength = r[149];
  u.Uploads = Int16At(r, 150);
  u.Downloads = Int16At(r, 152);
  u.DailyDownloadBytes = Int32At(r, 154);
  u.Comment = NulTextAt(r, 158, 31);
  u.MinutesToday = Int16At(r, 220);
  u.LastConference = Int16At(r, 226);
  u.TotalDownloadBytes = Int32At(r, 228);
  u.TotalUploadBytes = Int32At(r, 232);
  u.DeleteFlag = r[236];
  u.MessagesRead = Int32At(r, 250);
  u.MessagesLeft = Int32At(r, 254);
  // The alias is taken only from the long record, and only when byte 258 is not the character '0';
  // otherwise it stays empty.
  if (r.size() == kUsersSysAliasLength && r[258] != '0') u.Alias = NulTextAt(r, 259, 26);
  return u;
}

bool FitsUsersSys(const UsersSysRecord& u) {
  return FitsByte(u.PageLength) && FitsByte(u.DeleteFlag);
}

void FormatUsersSys(const UsersSysRecord& asRead, const UsersSysRecord& now,
                    MutableRecordBytes r) {
  if (r.size() != kUsersSysLength) RequireLength(r, kUsersSysAliasLength);
  // Checked before the first write, as in FormatUsersFile, so a page length or delete flag outside
  // 0 to 255 leaves the record untouched.
  if (!FitsUsersSys(now)) throw platform::RuntimeError(platform::errc::kOverflow);
  if (now.Updated != asRead.Updated) r[39] = now.Updated;
  PutTextIfChanged(r, 134, 6, asRead.LastCallTime, now.LastCallTime);
  PutTextIfChanged(r, 141, 1, asRead.Protocol, now.Protocol);
  if (now.SecurityLevel != asRead.SecurityLevel) PutInt16(r, 145, now.SecurityLevel);
  if (now.PageLength != asRead.PageLength) r[149] = static_cast<std::uint8_t>(now.PageLength);
  if (now.Uploads != asRead.Uploads) PutInt16(r, 150, now.Uploads);
  if (now.Downloads != asRead.Downloads) PutInt16(r, 152, now.Downloads);
  if (now.DailyDownloadBytes != asRead.DailyDownloadBytes) {
    PutInt32(r, 154, now.DailyDownloadBytes);
  }
  // Written as given: any adjustment to the minutes, such as the sysop's, is added by the caller
  // before this point.
  if (now.MinutesToday != asRead.MinutesToday) PutInt16(r, 220, now.MinutesToday);
  if (now.LastConference != asRead.LastConference) PutInt16(r, 226, now.LastConference);
  if (now.TotalDownloadBytes != asRead.TotalDownloadBytes) {
    PutInt32(r, 228, now.TotalDownloadBytes);
  }
  if (now.TotalUploadBytes != asRead.TotalUploadBytes) PutInt32(r, 232, now.TotalUploadBytes);
  if (now.DeleteFlag != asRead.DeleteFlag) r[236] = static_cast<std::uint8_t>(now.DeleteFlag);
  if (now.MessagesRead != asRead.MessagesRead) PutInt32(r, 250, now.MessagesRead);
  if (now.MessagesLeft != asRead.MessagesLeft) PutInt32(r, 254, now.MessagesLeft);
  // The alias always goes back, padded with blanks: all blanks when the
  // marker says the caller has none.
  if (r.size() == kUsersSysAliasLength) PutText(r, 259, 26, now.Alias);
}

}  // namespace dropfiles
