// GTUSER.BBS: one line of blank-separated fields, read at start-up and never
// written back. It names no serial port and no node; start-up takes those
// from the configuration file before the reader runs.
#pragma once

#include <cstdint>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace platform {
class TextLines;
}

namespace dropfiles {

// The location code of the reader's errors (the error log's line number).
namespace location {
inline constexpr int kGtUser = 45;
}  // namespace location

// Reads the file named by DropFilePath (type 9, location 45).
void ReadGtUser(DoorSession& session, const ReaderContext& context);

// Configuration lines 5 and 6 of the GTUSER.BBS form: the port and the
// node, each its leading number held within its range (1 to 15, 1 to
// 32767); a line the file does not have leaves the value.
void ReadGtUserConfigurationLines(DoorSession& session, platform::TextLines& config);

// The security level of the class character that starts the line: "0" to
// "9" give 62 down to 53, "A" to "Z" 52 down to 27, "a" to "z" 26 down to 1,
// any other character 63.
std::int32_t GtUserSecurityOf(char securityClass);

}  // namespace dropfiles
