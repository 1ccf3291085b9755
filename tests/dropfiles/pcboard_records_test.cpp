// The PCBoard record layouts, from hand-built bytes: every field at its
// offset and width, trimming, NULs read as blanks, the "-1"/" 0" flags,
// little-endian numbers; and formatting that puts back only what changed.
#include "dropfiles/pcboard_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "support/record_bytes.h"

namespace {

using dropfiles::PcboardSysRecord;
using dropfiles::UsersFileRecord;
using dropfiles::UsersSysRecord;
using Record = std::vector<std::uint8_t>;

using testsupport::PutLe16;
using testsupport::PutLe32;
// Thin wrappers over testsupport: a record of the given length, text written at an offset, and
// width bytes at an offset read back as text.
Record Filled(std::size_t length) { return testsupport::FilledRecord(length); }
void Put(Record& r, std::size_t offset, const std::string& text) { testsupport::PutText(r, offset, text); }
std::string Text(const Record& r, std::size_t offset, std::size_t width) {
  return testsupport::TextOf(r, offset, width);
}

// Runs the operation and returns the code of the RuntimeError it throws, or 0 when it throws none.
int ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform::RuntimeError& error) {
    return error.code();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// PCBOARD.SYS

Record SamplePcboardSys() {
  // A 128-byte PCBOARD.SYS image; two-character flags use "-1" for true and " 0" for false, and
  // numbers are little-endian.
  Record r = Filled(128);
  Put(r, 0, "-1");  // display
  Put(r, 2, " 0");  // printer
  Put(r, 4, "-1");  // page bell
  Put(r, 6, " 0");  // caller alarm
  Put(r, 8, "S");
  Put(r, 9, "-1");
  Put(r, 11, "Y");
  Put(r, 12, "A");
  Put(r, 13, "38400");
  // The text at offset 18 gives the connect speed; "local" in small letters parses as LOCAL.
  Put(r, 18, "local");
  // 40000 is above the signed 16-bit range, yet parses back as 40000.
  PutLe16(r, 23, 40000);
  // A 15-byte first name; blanks on both sides are trimmed, giving ADA.
  Put(r, 25, " ADA           ");
  Put(r, 40, "SECRET      ");
  // Logon minute 615 is 10 * 60 + 15, matching the text at offset 56.
  PutLe16(r, 52, 615);  // 10:15
  PutLe16(r, 54, 12);
  Put(r, 56, "10:15");
  PutLe16(r, 61, 90);
  PutLe16(r, 63, 100);
  r[65] = 3;
  // The four-byte language extension is kept with its leading blank.
  Put(r, 80, " .SP");
  Put(r, 84, " ADA LOVELACE            ");
  PutLe16(r, 109, 45);
  // The node is a single byte, so 200 is read as it stands.
  r[111] = 200;
  // The port is one digit character; a non-digit such as L parses as port 0.
  Put(r, 125, "2");
  return r;
}

TEST(PcboardSysLayout, EveryFieldAtItsPlace) {
  const PcboardSysRecord p = dropfiles::ParsePcboardSys(SamplePcboardSys());
  EXPECT_TRUE(p.ScreenDisplay);
  EXPECT_FALSE(p.PrinterOn);
  EXPECT_TRUE(p.PageBell);
  EXPECT_FALSE(p.CallerAlarm);
  EXPECT_EQ(p.SysopFlag, "S");
  EXPECT_TRUE(p.ErrorCorrecting);
  EXPECT_EQ(p.Graphics, "Y");
  EXPECT_EQ(p.NodeChatStatus, "A");
  EXPECT_EQ(p.ConnectSpeed, "LOCAL");
  EXPECT_EQ(p.UserRecord, 40000);
  EXPECT_EQ(p.FirstName, "ADA");
  EXPECT_EQ(p.LogonMinute, 615);
  EXPECT_EQ(p.MinutesUsed, 12);
  EXPECT_EQ(p.LogonTimeText, "10:15");
  EXPECT_EQ(p.DownloadK, 100);
  EXPECT_EQ(p.LanguageExt, " .SP");
  EXPECT_EQ(p.FullName, "ADA LOVELACE");
  EXPECT_EQ(p.MinutesLeft, 45);
  EXPECT_EQ(p.Node, 200);
  EXPECT_EQ(p.ComPort, 2);
}

TEST(PcboardSysLayout, OtherSpellingsOfFlagsGraphicsAndPort) {
  Record r = SamplePcboardSys();
  // Only "-1" reads true: "0 " and "1-" both give false.
  Put(r, 0, "0 ");
  Put(r, 2, "1-");
  // A blank sysop flag trims to an empty string.
  Put(r, 8, " ");
  Put(r, 11, "y");
  // The leading blank of " 2400" is trimmed.
  Put(r, 18, " 2400");
  Put(r, 125, "L");
  const PcboardSysRecord p = dropfiles::ParsePcboardSys(r);
  EXPECT_FALSE(p.ScreenDisplay);
  EXPECT_FALSE(p.PrinterOn);
  EXPECT_EQ(p.SysopFlag, "");
  EXPECT_EQ(p.Graphics, "N");  // only a capital Y
  EXPECT_EQ(p.ConnectSpeed, "2400");
  EXPECT_EQ(p.ComPort, 0);
}

TEST(PcboardSysLayout, ChangedValuesGoBackAndNothingElse) {
  const Record asReadBytes = SamplePcboardSys();
  const PcboardSysRecord asRead = dropfiles::ParsePcboardSys(asReadBytes);
  PcboardSysRecord now = asRead;
  now.ScreenDisplay = false;
  now.PrinterOn = true;
  now.PageBell = false;
  now.CallerAlarm = true;
  now.SysopFlag = "";
  now.Graphics = "N";
  now.NodeChatStatus = "U";
  now.MinutesUsed = 300;
  now.DownloadK = 2048;
  now.LanguageExt = " .FR ";
  now.MinutesLeft = -2;
  // Fields the board keeps for itself are never written.
  now.ErrorCorrecting = false;
  now.ConnectSpeed = "9600";
  now.UserRecord = 7;
  now.FirstName = "BOB";
  now.LogonMinute = 1;
  now.LogonTimeText = "00:01";
  now.FullName = "BOB";
  now.Node = 1;
  now.ComPort = 1;
  Record r = asReadBytes;
  // FormatPcboardSys compares now with asRead and writes into r only the fields that differ and
  // that the door may change; the rest keep asRead's bytes.
  dropfiles::FormatPcboardSys(asRead, now, r);

  Record expected = asReadBytes;
  // The four flags in the door's spelling: false as " 0", true as "-1".
  Put(expected, 0, " 0-1 0-1");
  // An empty sysop flag goes back as one blank.
  Put(expected, 8, " ");
  Put(expected, 11, "NU");
  PutLe16(expected, 54, 300);
  PutLe16(expected, 63, 2048);
  // The extension " .FR " lands in its four bytes as ".FR ".
  Put(expected, 80, ".FR ");
  // -2 is stored as the 16-bit two's complement 0xFFFE.
  PutLe16(expected, 109, 0xFFFE);
  EXPECT_EQ(r, expected);
}

TEST(PcboardSysLayout, UnchangedValuesKeepTheBoardsSpelling) {
  Record asReadBytes = SamplePcboardSys();
  // Bytes parsed into a value the door would spell otherwise still stay untouched, because only
  // values that changed since the read are written.
  Put(asReadBytes, 0, "0 ");  // false, but not as the door spells it
  Put(asReadBytes, 11, "C");  // graphics "N"
  Put(asReadBytes, 8, " ");
  const PcboardSysRecord asRead = dropfiles::ParsePcboardSys(asReadBytes);
  PcboardSysRecord now = asRead;
  // A blank flag equals the empty one read from " ", so it counts as unchanged.
  now.SysopFlag = " ";  // the sysop's keys clear the flag to a blank
  Record r = asReadBytes;
  dropfiles::FormatPcboardSys(asRead, now, r);
  EXPECT_EQ(r, asReadBytes);
}

// ---------------------------------------------------------------------------
// Users file

Record SampleUsersRecord() {
  // A 400-byte users-file record; text fields are blank-padded and the last-call date is stored as
  // YYMMDD.
  Record r = Filled(400);
  // The city is 24 bytes wide; its leading blank is trimmed on reading.
  Put(r, 25, " SPRINGFIELD            ");
  Put(r, 61, "555-0100     ");
  Put(r, 74, " 555-0199    ");
  // Stored YYMMDD, read as MM-DD-YY: 940307 becomes 03-07-94.
  Put(r, 87, "940307");
  Put(r, 98, "Y");
  Put(r, 99, "Z");
  Put(r, 101, "940301");
  // Security level and page length each take one byte; times on, uploads and downloads take two,
  // little-endian.
  r[107] = 200;
  PutLe16(r, 108, 1234);
  r[110] = 23;
  PutLe16(r, 111, 300);
  PutLe16(r, 113, 7);
  Put(r, 123, " LIKES WORD GAMES             ");
  PutLe16(r, 183, 42);
  Put(r, 185, "051231");
  return r;
}

TEST(UsersFileLayout, EveryFieldAtItsPlace) {
  const UsersFileRecord u = dropfiles::ParseUsersFile(SampleUsersRecord());
  EXPECT_EQ(u.City, "SPRINGFIELD");
  EXPECT_EQ(u.BusinessPhone, "555-0100");
  EXPECT_EQ(u.HomePhone, "555-0199");
  EXPECT_EQ(u.LastDateOn, "03-07-94");
  EXPECT_EQ(u.ExpertMode, "Y");
  EXPECT_EQ(u.Protocol, "Z");
  EXPECT_EQ(u.LastFileScanDate, "940301");
  EXPECT_EQ(u.SecurityLevel, 200);
  EXPECT_EQ(u.TimesOn, 1234);
  EXPECT_EQ(u.PageLength, 23);
  EXPECT_EQ(u.Uploads, 300);
  EXPECT_EQ(u.Downloads, 7);
  EXPECT_EQ(u.Comment, " LIKES WORD GAMES             ");  // 30, not trimmed
  EXPECT_EQ(u.ExpirationDate, "051231");
}

TEST(UsersFileLayout, DateOfTheLastCallBothWays) {
  struct Case {
    const char* yymmdd;
    const char* dashed;
  };
  // Six blanks have no digits to move, so they come out as just the two dashes.
  const Case cases[] = {{"940307", "03-07-94"}, {"051231", "12-31-05"}, {"      ", "--"}};
  for (const Case& c : cases) EXPECT_EQ(dropfiles::DashedFromYymmdd(c.yymmdd), c.dashed) << c.yymmdd;
  EXPECT_EQ(dropfiles::YymmddFromDashed("03-07-94"), "940307");
  EXPECT_EQ(dropfiles::YymmddFromDashed("12-31-05"), "051231");
}

TEST(UsersFileLayout, ChangedValuesGoBackAndNothingElse) {
  const Record asReadBytes = SampleUsersRecord();
  const UsersFileRecord asRead = dropfiles::ParseUsersFile(asReadBytes);
  UsersFileRecord now = asRead;
  // Writing cuts the city to its 24 bytes and pads short texts with blanks: the phones "1" and "2"
  // fill 13 bytes each.
  now.City = "A CITY WHOSE NAME IS FAR TOO LONG";
  now.BusinessPhone = "1";
  now.HomePhone = "2";
  // The dashed date goes back as YYMMDD: 12-31-99 to 991231.
  now.LastDateOn = "12-31-99";
  now.ExpertMode = "N";
  now.Protocol = "X";
  now.LastFileScanDate = "991230";
  now.SecurityLevel = 255;
  // -1 in the two-byte field is 0xFFFF; uploads of 70000 keep 70000 - 65536 = 4464.
  now.TimesOn = -1;
  now.PageLength = 0;
  now.Uploads = 70000;  // the low 16 bits
  now.Downloads = 8;
  now.Comment = "NEW";
  now.ExpirationDate = "000000";
  Record r = asReadBytes;
  dropfiles::FormatUsersFile(asRead, now, r);

  Record expected = asReadBytes;
  Put(expected, 25, "A CITY WHOSE NAME IS FAR");
  Put(expected, 61, "1" + std::string(12, ' '));
  Put(expected, 74, "2" + std::string(12, ' '));
  Put(expected, 87, "991231");
  Put(expected, 98, "NX");
  Put(expected, 101, "991230");
  expected[107] = 255;
  PutLe16(expected, 108, 0xFFFF);
  expected[110] = 0;
  PutLe16(expected, 111, 70000 - 65536);
  PutLe16(expected, 113, 8);
  Put(expected, 123, "NEW                           ");
  Put(expected, 185, "000000");
  EXPECT_EQ(r, expected);
}

TEST(UsersFileLayout, ABlankDateOfTheLastCallStaysBlank) {
  Record asReadBytes = SampleUsersRecord();
  Put(asReadBytes, 87, "      ");
  const UsersFileRecord asRead = dropfiles::ParseUsersFile(asReadBytes);
  EXPECT_EQ(asRead.LastDateOn, "--");
  Record r = asReadBytes;
  // With nothing changed the six blanks stay; the "--" read from them is never turned into digits.
  dropfiles::FormatUsersFile(asRead, asRead, r);
  EXPECT_EQ(Text(r, 87, 6), "      ");
}

TEST(UsersFileLayout, AValueTooLargeForItsByteTouchesNothing) {
  const Record asReadBytes = SampleUsersRecord();
  const UsersFileRecord asRead = dropfiles::ParseUsersFile(asReadBytes);
  // A security level below 0 or above 255, and a page length of 256, do not fit their bytes.
  for (const auto& [level, pageLength] : {std::pair{256, 23}, std::pair{-1, 23}, std::pair{200, 256}}) {
    UsersFileRecord now = asRead;
    now.City = "CHANGED";
    now.SecurityLevel = level;
    now.PageLength = static_cast<std::int16_t>(pageLength);
    EXPECT_FALSE(dropfiles::FitsUsersFile(now));
    Record r = asReadBytes;
    // Format throws the overflow error before writing anything, so even the changed city stays as
    // read.
    EXPECT_EQ(ErrorOf([&] { dropfiles::FormatUsersFile(asRead, now, r); }), platform::errc::kOverflow);
    EXPECT_EQ(r, asReadBytes);
  }
}

// ---------------------------------------------------------------------------
// USERS.SYS

Record SampleUsersSys(std::int16_t version, std::size_t length) {
  // A USERS.SYS image whose version sits at offset 0; the 285-byte form adds an alias marker and
  // alias, and the 258-byte form ends before them.
  Record r = Filled(length);
  PutLe16(r, 0, static_cast<std::uint16_t>(version));
  // The updated flag, 0 as read.
  r[39] = 0;
  // Texts are NUL-padded; parsing reads NULs as blanks and trims them.
  Put(r, 40, std::string("ADA LOVELACE") + std::string(14, '\0'));
  Put(r, 66, std::string("SPRINGFIELD") + std::string(14, '\0'));
  Put(r, 91, std::string("SECRET") + std::string(7, '\0'));
  Put(r, 104, std::string("555-0100") + std::string(6, '\0'));
  // Blanks around the home phone are trimmed too.
  Put(r, 118, std::string(" 555-0199 ") + std::string(4, '\0'));
  PutLe16(r, 132, 34399);
  // The six-byte last-call time keeps its trailing blank.
  Put(r, 134, "09:30 ");
  // Expert mode is the byte 1; a 2 here reads as not expert.
  r[140] = 1;
  Put(r, 141, "Z");
  // Security level takes two bytes here, unlike the one-byte level of the users file.
  PutLe16(r, 145, 300);
  PutLe16(r, 147, 1234);
  r[149] = 23;
  PutLe16(r, 150, 300);
  PutLe16(r, 152, 7);
  // Daily download bytes are a 32-bit little-endian count.
  PutLe32(r, 154, 0x00012345);
  Put(r, 158, std::string("LIKES WORD GAMES") + std::string(15, '\0'));
  PutLe16(r, 220, 30);
  PutLe16(r, 222, 38352);
  PutLe16(r, 226, 7);
  PutLe32(r, 228, 5000000);
  PutLe32(r, 232, 3000000);
  r[236] = 0;
  // Messages read and left are 32-bit, so 70000 survives whole.
  PutLe32(r, 250, 70000);
  PutLe32(r, 254, 100000);
  if (length == 285) {
    // Marker "1" means the alias is in use; "0" makes it read as empty.
    Put(r, 258, "1");
    Put(r, 259, std::string("COUNTESS") + std::string(18, ' '));
  }
  return r;
}

TEST(UsersSysLayout, EveryFieldAtItsPlace) {
  const UsersSysRecord u = dropfiles::ParseUsersSys(SampleUsersSys(1500, 285));
  EXPECT_EQ(u.Version, 1500);
  EXPECT_EQ(u.Updated, 0);
  EXPECT_EQ(u.FullName, "ADA LOVELACE");
  EXPECT_EQ(u.City, "SPRINGFIELD");
  EXPECT_EQ(u.BusinessPhone, "555-0100");
  EXPECT_EQ(u.HomePhone, "555-0199");
  EXPECT_EQ(u.LastCallTime, "09:30 ");
  EXPECT_TRUE(u.Expert);
  EXPECT_EQ(u.Protocol, "Z");
  EXPECT_EQ(u.SecurityLevel, 300);
  EXPECT_EQ(u.TimesOn, 1234);
  EXPECT_EQ(u.PageLength, 23);
  EXPECT_EQ(u.Uploads, 300);
  EXPECT_EQ(u.Downloads, 7);
  EXPECT_EQ(u.DailyDownloadBytes, 0x12345);
  EXPECT_EQ(u.Comment, "LIKES WORD GAMES");
  EXPECT_EQ(u.MinutesToday, 30);
  EXPECT_EQ(u.LastConference, 7);
  EXPECT_EQ(u.TotalDownloadBytes, 5000000);
  EXPECT_EQ(u.TotalUploadBytes, 3000000);
  EXPECT_EQ(u.DeleteFlag, 0);
  EXPECT_EQ(u.MessagesRead, 70000);  // all 32 bits
  EXPECT_EQ(u.MessagesLeft, 100000);
  EXPECT_EQ(u.Alias, "COUNTESS");
}

TEST(UsersSysLayout, NulBytesInsideATextReadAsBlanks) {
  Record r = SampleUsersSys(1500, 285);
  Put(r, 40, std::string("ADA\0LOVELACE", 12));
  EXPECT_EQ(dropfiles::ParseUsersSys(r).FullName, "ADA LOVELACE");
}

TEST(UsersSysLayout, TheAliasByFormAndMarker) {
  Record noAlias = SampleUsersSys(1500, 285);
  Put(noAlias, 258, "0");
  EXPECT_EQ(dropfiles::ParseUsersSys(noAlias).Alias, "");
  // The short form has no alias bytes, so the alias is empty.
  const UsersSysRecord shortForm = dropfiles::ParseUsersSys(SampleUsersSys(1400, 258));
  EXPECT_EQ(shortForm.Alias, "");
  EXPECT_EQ(shortForm.FullName, "ADA LOVELACE");
  Record notExpert = SampleUsersSys(1400, 258);
  notExpert[140] = 2;
  EXPECT_FALSE(dropfiles::ParseUsersSys(notExpert).Expert);
}

TEST(UsersSysLayout, TheLengthOfEachVersion) {
  // Versions below 1500, even negative ones, use the 258-byte form; 1500 uses 285.
  EXPECT_EQ(dropfiles::UsersSysLength(1499), 258u);
  EXPECT_EQ(dropfiles::UsersSysLength(1500), 285u);
  EXPECT_EQ(dropfiles::UsersSysLength(-1), 258u);
  // The version is read from the first two bytes alone, whatever the record's length.
  EXPECT_EQ(dropfiles::UsersSysVersionOf(SampleUsersSys(1500, 258)), 1500);
}

TEST(UsersSysLayout, ChangedValuesGoBackAndNothingElse) {
  const Record asReadBytes = SampleUsersSys(1500, 285);
  const UsersSysRecord asRead = dropfiles::ParseUsersSys(asReadBytes);
  UsersSysRecord now = asRead;
  now.Updated = 1;
  now.LastCallTime = "23:05 ";
  now.Protocol = "X";
  // Two-byte fields keep the low 16 bits: 70000 goes back as 4464.
  now.SecurityLevel = 70000;  // the low 16 bits
  now.PageLength = 255;
  now.Uploads = 301;
  now.Downloads = 8;
  // -1 in a 32-bit field is 0xFFFFFFFF; -70000 is stored as its 32-bit two's complement.
  now.DailyDownloadBytes = -1;
  now.MinutesToday = 45;
  now.LastConference = 9;
  now.TotalDownloadBytes = 6000000;
  now.TotalUploadBytes = 4000000;
  now.DeleteFlag = 1;
  now.MessagesRead = 80000;
  now.MessagesLeft = -70000;
  // The alias goes back blank-padded to 26 bytes, and the marker byte at offset 258 keeps its "1".
  now.Alias = "ADA";
  // Never written.
  now.FullName = "BOB";
  now.City = "X";
  now.Expert = false;
  now.Comment = "X";
  Record r = asReadBytes;
  dropfiles::FormatUsersSys(asRead, now, r);

  Record expected = asReadBytes;
  expected[39] = 1;
  Put(expected, 134, "23:05 ");
  Put(expected, 141, "X");
  PutLe16(expected, 145, 70000 - 65536);
  expected[149] = 255;
  PutLe16(expected, 150, 301);
  PutLe16(expected, 152, 8);
  PutLe32(expected, 154, 0xFFFFFFFF);
  PutLe16(expected, 220, 45);
  PutLe16(expected, 226, 9);
  PutLe32(expected, 228, 6000000);
  PutLe32(expected, 232, 4000000);
  expected[236] = 1;
  PutLe32(expected, 250, 80000);
  PutLe32(expected, 254, static_cast<std::uint32_t>(-70000));
  Put(expected, 259, "ADA" + std::string(23, ' '));
  EXPECT_EQ(r, expected);
}

TEST(UsersSysLayout, UnchangedValuesGoBackAsRead) {
  const Record asReadBytes = SampleUsersSys(1400, 258);
  const UsersSysRecord asRead = dropfiles::ParseUsersSys(asReadBytes);
  Record r = asReadBytes;
  // A short-form record round-trips byte for byte.
  dropfiles::FormatUsersSys(asRead, asRead, r);
  EXPECT_EQ(r, asReadBytes);
}

TEST(UsersSysLayout, AnAliasNotInUseGoesBackBlank) {
  Record asReadBytes = SampleUsersSys(1500, 285);
  Put(asReadBytes, 258, "0");
  const UsersSysRecord asRead = dropfiles::ParseUsersSys(asReadBytes);
  Record r = asReadBytes;
  // Even unchanged, an alias not in use is written as 26 blanks over the COUNTESS the sample left
  // there, and the marker stays "0".
  dropfiles::FormatUsersSys(asRead, asRead, r);
  EXPECT_EQ(r[258], '0');
  EXPECT_EQ(Text(r, 259, 26), std::string(26, ' '));
}

TEST(UsersSysLayout, AValueTooLargeForItsByteTouchesNothing) {
  const Record asReadBytes = SampleUsersSys(1500, 285);
  const UsersSysRecord asRead = dropfiles::ParseUsersSys(asReadBytes);
  // A page length outside 0..255, or a delete flag of 256, cannot fit its byte.
  for (const auto& [pageLength, deleteFlag] : {std::pair{256, 0}, std::pair{-1, 0}, std::pair{23, 256}}) {
    UsersSysRecord now = asRead;
    now.Updated = 1;
    now.PageLength = static_cast<std::int16_t>(pageLength);
    now.DeleteFlag = static_cast<std::int16_t>(deleteFlag);
    EXPECT_FALSE(dropfiles::FitsUsersSys(now));
    Record r = asReadBytes;
    // The overflow is raised before any write, so even the changed updated flag stays 0.
    EXPECT_EQ(ErrorOf([&] { dropfiles::FormatUsersSys(asRead, now, r); }), platform::errc::kOverflow);
    EXPECT_EQ(r, asReadBytes);
  }
}

}  // namespace
