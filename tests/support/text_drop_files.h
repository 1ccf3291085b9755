// Text drop files for tests: a file's bytes from its lines and back, the
// sample files of a kind, and the session clock as start-up leaves it.
#pragma once

#include <string>
#include <vector>

#include "dropfiles/door_session.h"
#include "platform/clock.h"

namespace testsupport {

// The bytes of a text file: every line ended by CR LF.
std::string CrLfFile(const std::vector<std::string>& lines);
// The lines of bytes written with CR LF after each; a byte string that does
// not end with CR LF, or holds a lone CR or LF, fails the test.
std::vector<std::string> CrLfLinesOf(const std::string& bytes);

// The lines of bytes whose lines end with CR LF, a lone CR or a lone LF, each
// as it stands (blanks kept); a last line without an end counts.
std::vector<std::string> LinesOfAnyEnds(const std::string& bytes);

// The paths of the files in a folder, sorted by name.
std::vector<std::string> FilesIn(const std::string& folder);

// The door starts at `now` and the time keeping runs once, as at start-up:
// the minutes left are still those the drop file gave.
void StartDoorClock(dropfiles::DoorSession& session, const platform::LocalTime& now);

}  // namespace testsupport
