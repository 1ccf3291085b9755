/*
 * Helpers that turn drop-file lines into CR LF bytes and back, report bad framing as gtest
 * failures rather than exceptions, list the regular files in a folder, and set a session's start
 * minute before running its time update.
 */
#include "support/text_drop_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/text_lines.h"

namespace testsupport {

std::string CrLfFile(const std::vector<std::string>& lines) {
  return platform::CrLfLines(lines);
}

std::vector<std::string> CrLfLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "no CR LF after the last line: " << bytes.substr(start);
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    // A CR or LF inside the slice is a lone line end; it is a non-fatal failure, and the line is
    // still kept.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "lone line end in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> LinesOfAnyEnds(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    // A CR directly followed by LF is one end, and any other CR or LF is one end on its own:
    // "a\r\rb" gives "a", "" and "b". Past the last byte the step goes beyond size and the loop
    // stops.
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  // directory_iterator gives no fixed order, so sorting makes the result repeatable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

void StartDoorClock(dropfiles::DoorSession& session, const platform::LocalTime& now) {
  session.DoorStartMinute = static_cast<std::int16_t>(platform::MinutesSinceMidnight(now));
  dropfiles::UpdateTimes(session, now);
}

}  // namespace testsupport
