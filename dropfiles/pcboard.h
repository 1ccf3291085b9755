// The PCBoard drop files: PCBOARD.SYS (type 1) or USERS.SYS (type 2) with
// the board's PCBOARD.DAT and users file. The readers fill the session and
// keep every record as the board wrote it; the writers give the records
// back with the values the session changed put in, the users file first,
// then PCBOARD.SYS, then USERS.SYS.
//
// Paths that the board writes into its own files (and the drop-file path)
// are DOS paths; platform::HostPath turns them into paths on this host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// The location codes of the PCBoard files' errors (the error log's line
// numbers): the drop files, the board's other files, and the write-back of
// each.
namespace location {
inline constexpr int kPcboardSys = 50, kPcboardDat = 51, kUsersFile = 52, kUsersSys = 54;
inline constexpr int kPcboardSysWrite = 150, kUsersFileWrite = 152, kUsersSysWrite = 154;
}  // namespace location

// Type 1: PCBOARD.SYS named by DropFilePath, then PCBOARD.DAT and the
// caller's users-file record. A PCBOARD.SYS without a connect speed
// describes no caller: the reading stops there, refused.
std::optional<Refusal> ReadPcboardSys(DoorSession& session, const ReaderContext& context);
// Type 2: the PCBOARD.SYS beside the USERS.SYS named by DropFilePath,
// PCBOARD.DAT, the caller's users-file record, then USERS.SYS. Refused as
// type 1 is, and when the PCBOARD.SYS is shorter than its record.
std::optional<Refusal> ReadUsersSys(DoorSession& session, const ReaderContext& context);
// PCBOARD.DAT (the PCBDAT variable, or beside the drop file): line 29 names
// the users file, whose DOS path is returned; line 78 "-1" turns a blank
// sysop flag into "X". The file must hold 119 lines.
std::string ReadPcboardDat(DoorSession& session, const ReaderContext& context);

// The write-back of type 1 and type 2. A value too large for its one-byte
// field is error 6 before any file is touched; a missing file is error 53
// before any file is written.
void WritePcboardSys(DoorSession& session, const platform::LocalTime& now);
void WriteUsersSys(DoorSession& session, const platform::LocalTime& now);

// The DOS paths of the files beside the drop file: PCBOARD.SYS beside
// USERS.SYS (the last nine characters replaced), and PCBOARD.DAT beside
// either drop file.
std::string SiblingPcboardSysPath(std::string_view usersSysPath);
std::string SiblingPcboardDatPath(DropFileType type, std::string_view dropFilePath);

}  // namespace dropfiles
