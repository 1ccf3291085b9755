// The drop-file kinds the door reads and writes back, one descriptor each:
// how start-up knows the file by its name, its reader and its writer, the
// location code of its reader's errors, what sets it apart when the
// session starts, and where it carries what a sysop looks at first.
// Start-up, the exit, the usage text, the check and the fuzz targets ask
// the descriptor; none of them branches on the kind.
//
// A new kind is its reader and writer (with their location code), an
// enumerator and a row here, its tests and its docs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace platform {
class TextLines;
}

namespace dropfiles {

// Which drop file was read (DoorSession::DropFileType), by the codes the
// door has always used; 0 when none was.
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

// How start-up knows a kind by the drop file's path, in capitals: the path
// ends with `text`, or, when `within` is given, `text` stands somewhere in
// the path's last `within` characters (DORINFO1.DEF to DORINFO9.DEF, and
// the boards that write DORINFO.DEF).
struct FileNameMatch {
  std::string_view text;
  std::size_t within = 0;
  bool Matches(std::string_view upperPath) const;
};

// One value's place: a line of a text drop file, or a place in words where
// the value is no one line (a record field, two lines joined). An empty
// place: the kind does not carry the value.
struct ValuePlace {
  int line = 0;            // the line of the drop file; 0 when it is no one line
  std::string_view where;  // "" for a line: "line <n>" is said
  bool Carried() const { return line != 0 || !where.empty(); }
};

// Where a kind carries what a sysop looks at first when a door is set up,
// in the words of the board's own file, so that the check can point at the
// line to look at.
struct DropFileGuide {
  ValuePlace name;
  ValuePlace handle;
  ValuePlace minutesLeft;
  // The ANSI flag; a kind without one leaves it to the door's question to
  // the caller's terminal.
  ValuePlace ansi;
};

// A drop file of another kind that a kind's reading takes first, from the
// same directory (USERINFO.DAT comes with the board's DOOR.SYS).
struct FileReadFirst {
  DropFileType type{};
  std::string (*pathBeside)(std::string_view dropFilePath) = nullptr;
  explicit operator bool() const { return pathBeside != nullptr; }
};

struct DropFileKind {
  DropFileType type{};
  std::string_view name;  // the file's name as the door's users know it ("DORINFOx.DEF")
  FileNameMatch match;
  DropFileReader read = nullptr;
  DropFileWriter write = nullptr;  // nullptr: never written back
  int location = 0;                // the location code of the reader's errors in the file
  FileReadFirst readFirst;
  // Configuration lines of its own after the session's four, read before
  // the drop file (GTUSER.BBS names no port and no node: lines 5 and 6 do).
  void (*readConfigurationLines)(DoorSession& session, platform::TextLines& config) = nullptr;
  // The file names the caller's connection: how the board hands him over
  // (CommType) and the descriptor the door inherits (CommHandle).
  bool handsOverDescriptor = false;
  // Written by today's boards, whose callers' terminals (the xterm family)
  // keep the cursor where it was when they clear.
  bool todaysTerminals = false;
  // PCBoard's sysop flag (PcbSysopFlag): on the status line, set by the
  // sysop's Alt-X and Alt-N, written back.
  bool sysopFlag = false;
  DropFileGuide guide;
};

// Every kind, in the order the door's usage names them.
std::span<const DropFileKind> DropFileKinds();

// The kind of a type; nullptr for a type no reader sets (0, 5).
const DropFileKind* KindOf(DropFileType type);

// The kind a drop-file path names, by its end, whatever its case; nullptr
// when no kind knows the name.
const DropFileKind* KindForPath(std::string_view dropFilePath);

// Reads the drop file of the kind: first the file it takes first, when it
// takes one (with DropFilePath pointed at it, then set back), then its own.
// Gives the refusal of a file that gives no session.
std::optional<Refusal> ReadDropFile(const DropFileKind& kind, DoorSession& session,
                                    const ReaderContext& context);
// The same by type (error 5 for a type no reader sets).
std::optional<Refusal> ReadDropFile(DropFileType type, DoorSession& session,
                                    const ReaderContext& context);

// The kinds' names in the usage's order, between them `separator`, and
// `last` before the last one ("DOOR.SYS, ..., GTUSER.BBS or TRIBBS.SYS").
std::string KindNames(std::string_view separator, std::string_view last);

// True when the caller's connection is a descriptor the door inherited from
// the board: a kind that hands one over, a serial or telnet comm type, and
// a handle above the standard descriptors.
bool HasInheritedHandle(const DoorSession& session);

// True when the drop file hands the caller over but names none of the
// descriptors the door inherits (0 to 2, or -1): he is on standard input
// and output.
bool HandsOverStandardIo(const DoorSession& session);

// True when the session's kind carries PCBoard's sysop flag.
bool CarriesSysopFlag(const DoorSession& session);

}  // namespace dropfiles
