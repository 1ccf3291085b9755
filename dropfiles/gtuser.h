// GTUSER.BBS: one line of blank-separated fields, read at start-up and never
// written back. It names no serial port and no node; start-up takes those
// from the configuration file before the reader runs.
#pragma once

#include <cstdint>

#include "dropfiles/door_session.h"
#include "dropfiles/drop_file_reader.h"

namespace dropfiles {

// Reads the file named by DropFilePath (type 9, location 45).
void ReadGtUser(DoorSession& session, const ReaderContext& context);

// The security level of the class character that starts the line: "0" to
// "9" give 62 down to 53, "A" to "Z" 52 down to 27, "a" to "z" 26 down to 1,
// any other character 63.
std::int32_t GtUserSecurityOf(char securityClass);

}  // namespace dropfiles
