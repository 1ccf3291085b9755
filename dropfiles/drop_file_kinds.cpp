/*
 * One table row describes each drop-file kind. Every question about a kind is answered from that
 * table: lookup by type code or by the upper-cased end of the path, reading with a prerequisite
 * file taken first, the list of names for the usage text, and the tests a session's connection and
 * sysop flag need. A template wraps the readers that never refuse so that every row holds the same
 * reader signature.
 */
#include "dropfiles/drop_file_kinds.h"

#include "dropfiles/callinfo.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/dorinfo.h"
#include "dropfiles/gtuser.h"
#include "dropfiles/pcboard.h"
#include "dropfiles/sfdoors.h"
#include "dropfiles/tribbs.h"
#include "dropfiles/userinfo.h"
#include "platform/error.h"
#include "platform/text.h"

namespace dropfiles {

namespace {

// A reader whose files always describe a caller.
template <void (*Read)(DoorSession&, const ReaderContext&)>
std::optional<Refusal> NeverRefuses(DoorSession& session, const ReaderContext& context) {
  // This wraps a reader that returns nothing into the DropFileReader signature, with one
  // instantiation per reader. Any error the wrapped reader throws still passes through.
  Read(session, context);
  return std::nullopt;
}

// Line fills only the line number and Words fills only the words. kNotCarried fills neither, so
// its Carried() is false.
constexpr ValuePlace Line(int n) { return {.line = n}; }
constexpr ValuePlace Words(std::string_view where) { return {.where = where}; }
constexpr ValuePlace kNotCarried{};

// In the order the usage names them. No two kinds claim one name, so the
// order decides nothing else.
constexpr DropFileKind kKinds[] = {
    {.type = DropFileType::kDoorSys,
     .name = "DOOR.SYS",
     .match = {"DOOR.SYS"},
     .read = NeverRefuses<ReadDoorSys>,
     .write = WriteDoorSys,
     .location = location::kDoorSys,
     .guide = {Line(10), Line(36), Line(19), kNotCarried}},
    {.type = DropFileType::kDoor32Sys,
     .name = "DOOR32.SYS",
     .match = {"DOOR32.SYS"},
     .read = NeverRefuses<ReadDoor32Sys>,
     .write = WriteDoor32Sys,
     .location = location::kDoor32Sys,
     .handsOverDescriptor = true,
     .todaysTerminals = true,
     .guide = {Line(6), Line(7), Line(9), Line(10)}},
    {.type = DropFileType::kPcboardSys,
     .name = "PCBOARD.SYS",
     .match = {"PCBOARD.SYS"},
     .read = ReadPcboardSys,
     .write = WritePcboardSys,
     .location = location::kPcboardSys,
     .sysopFlag = true,
     .guide = {Words("the caller's name in PCBOARD.SYS"), kNotCarried,
               Words("the minutes left in PCBOARD.SYS"), kNotCarried}},
    {.type = DropFileType::kUsersSys,
     .name = "USERS.SYS",
     .match = {"USERS.SYS"},
     .read = ReadUsersSys,
     .write = WriteUsersSys,
     .location = location::kUsersSys,
     .sysopFlag = true,
     .guide = {Words("the caller's name in USERS.SYS"), Words("the alias in USERS.SYS"),
               Words("the minutes left in PCBOARD.SYS"), kNotCarried}},
    {.type = DropFileType::kCallInfo,
     .name = "CALLINFO.BBS",
     .match = {"CALLINFO.BBS"},
     .read = NeverRefuses<ReadCallInfo>,
     .write = WriteCallInfo,
     .location = location::kCallInfo,
     .guide = {Line(1), kNotCarried, Line(5), kNotCarried}},
    {.type = DropFileType::kDorinfo,
     .name = "DORINFOx.DEF",
     .match = {"DORINFO", 12},
     .read = NeverRefuses<ReadDorinfo>,
     .write = WriteDorinfo,
     .location = location::kDorinfo,
     .guide = {Words("lines 7 and 8, first and last name"), kNotCarried, Line(12), kNotCarried}},
    {.type = DropFileType::kSfDoors,
     .name = "SFDOORS.DAT",
     .match = {"SFDOORS.DAT"},
     .read = NeverRefuses<ReadSfDoors>,
     .write = WriteSfDoors,
     .location = location::kSfDoors,
     .guide = {Line(2), kNotCarried, Line(7), Line(10)}},
    // Only USERINFO.DAT is written back; the DOOR.SYS stays as the board
    // left it. The guide gives USERINFO.DAT's own lines.
    {.type = DropFileType::kUserInfo,
     .name = "USERINFO.DAT",
     .match = {"USERINFO.DAT"},
     .read = NeverRefuses<ReadUserInfo>,
     .write = WriteUserInfo,
     .location = location::kUserInfo,
     .readFirst = {DropFileType::kDoorSys, SiblingDoorSysPath},
     .guide = {Line(1), Line(15), Line(8), kNotCarried}},
    {.type = DropFileType::kGtUser,
     .name = "GTUSER.BBS",
     .match = {"GTUSER.BBS"},
     .read = NeverRefuses<ReadGtUser>,
     .write = nullptr,  // never written back
     .location = location::kGtUser,
     .readConfigurationLines = ReadGtUserConfigurationLines,
     .guide = {Words("the first and last name on its line"), kNotCarried,
               Words("its two allowances less the minutes since the logon"), kNotCarried}},
    {.type = DropFileType::kTriBbs,
     .name = "TRIBBS.SYS",
     .match = {"TRIBBS.SYS"},
     .read = NeverRefuses<ReadTriBbs>,
     .write = WriteTriBbs,
     .location = location::kTriBbs,
     .guide = {Line(2), Line(19), Line(7), Line(6)}},
};

const DropFileKind* KindOfSession(const DoorSession& session) {
  return KindOf(session.DropFileType);
}

// The drop file of a kind that hands over a descriptor names a caller: its
// comm type is not 0, a local logon.
bool HandsOverACaller(const DoorSession& session) {
  // Only the DOOR32.SYS row sets handsOverDescriptor. A CommType of 0 means a local logon, which
  // hands over no connection.
  const DropFileKind* kind = KindOfSession(session);
  return kind != nullptr && kind->handsOverDescriptor && session.CommType != 0;
}

}  // namespace

// The caller must pass a path that is already upper-cased, as KindForPath does.
bool FileNameMatch::Matches(std::string_view upperPath) const {
  // With no window, the name must end the path, and no separator is needed before it, so
  // "XDOOR.SYS" counts as DOOR.SYS.
  if (within == 0) return upperPath.ends_with(text);
  // A path shorter than the window is searched whole. For "C:\BBS\DORINFO1.DEF", the last 12
  // characters are "DORINFO1.DEF", which hold "DORINFO".
  const std::size_t from = upperPath.size() > within ? upperPath.size() - within : 0;
  return upperPath.substr(from).find(text) != std::string_view::npos;
}

std::span<const DropFileKind> DropFileKinds() { return kKinds; }

// This is a linear scan. Types 0 and 5 have no row, so they give nullptr.
const DropFileKind* KindOf(DropFileType type) {
  for (const DropFileKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

const DropFileKind* KindForPath(std::string_view dropFilePath) {
  // The path is upper-cased once so that each row's capital text compares without regard to case.
  // The first row that matches wins.
  const std::string upper = platform::UpperCase(dropFilePath);
  for (const DropFileKind& kind : kKinds) {
    if (kind.match.Matches(upper)) return &kind;
  }
  return nullptr;
}

std::optional<Refusal> ReadDropFile(const DropFileKind& kind, DoorSession& session,
                                    const ReaderContext& context) {
  if (kind.readFirst) {
    // This is a copy, not a view, because the next line overwrites DropFilePath and the copy is
    // what restores it afterwards.
    const std::string path = session.DropFilePath;
    session.DropFilePath = kind.readFirst.pathBeside(path);
    // The call goes through the by-type overload, so the earlier kind is read by the same rules,
    // its own readFirst included.
    std::optional<Refusal> refusal = ReadDropFile(kind.readFirst.type, session, context);
    session.DropFilePath = path;
    // A refusal from the earlier file ends the reading before this kind's own reader runs.
    if (refusal) return refusal;
  }
  return kind.read(session, context);
}

std::optional<Refusal> ReadDropFile(DropFileType type, DoorSession& session,
                                    const ReaderContext& context) {
  const DropFileKind* kind = KindOf(type);
  // A type without a row throws the illegal-function-call error instead of returning a refusal.
  if (kind == nullptr) throw platform::RuntimeError(platform::errc::kIllegalFunctionCall);
  return ReadDropFile(*kind, session, context);
}

std::string KindNames(std::string_view separator, std::string_view last) {
  std::string names;
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    // Every name except the first is preceded by `separator`, and the final one by `last`. With
    // ten rows, that gives eight separators and one `last`.
    if (i > 0) names += i + 1 == std::size(kKinds) ? last : separator;
    names += kKinds[i].name;
  }
  return names;
}

bool HasInheritedHandle(const DoorSession& session) {
  // A handle above 2 is past standard input, output and error, so it names a descriptor inherited
  // from the board.
  return HandsOverACaller(session) && session.CommHandle > 2;
}

bool HandsOverStandardIo(const DoorSession& session) {
  // For a caller who is handed over, this is the complement of HasInheritedHandle: handles 0 to 2
  // and any negative handle, such as -1, mean standard input and output.
  return HandsOverACaller(session) && session.CommHandle <= 2;
}

bool CarriesSysopFlag(const DoorSession& session) {
  // Only the PCBOARD.SYS and USERS.SYS rows set sysopFlag. A session whose type has no row gives
  // false.
  const DropFileKind* kind = KindOfSession(session);
  return kind != nullptr && kind->sysopFlag;
}

}  // namespace dropfiles
