/*
 * Helps drop-file tests. PutDropFile writes a board's file into the temporary directory and points
 * the session at it. Context hands the reader the fixture's clock, an environment lookup that
 * answers every name with an empty string, and a notice hook that counts into notices. The static
 * helpers build or split CR LF texts.
 */
#include "support/drop_file_fixture.h"

#include <sstream>

#include "platform/whole_file.h"
#include "support/text_drop_files.h"

namespace testsupport {

void DropFileFixture::PutDropFile(const std::string& diskName, const std::string& bytes,
                                  const std::string& pathName) {
  dir.Write(diskName, bytes);
  session.DropFilePath = dir.File(pathName);
}

dropfiles::ReaderContext DropFileFixture::Context() {
  return dropfiles::ReaderContext{
      .clock = clock,
      .environment = [](std::string_view) { return std::string(); },
      .dropFileNotice = [this] { ++notices; },
  };
}

void DropFileFixture::SetTime(int hour, int minute) {
  // Only the hour and minute change; the date, seconds and fraction keep the clock's current
  // values.
  platform::LocalTime now = clock.Now();
  now.hour = hour;
  now.minute = minute;
  clock.Set(now);
}

std::string DropFileFixture::CrLf(const std::vector<std::string>& lines) { return CrLfFile(lines); }

std::vector<std::string> DropFileFixture::LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline has already dropped the LF, so this strips a CR left before it; LF-only lines pass
    // unchanged, and a last line with no ending is still kept.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> DropFileFixture::WrittenLinesOf(const std::string& bytes) {
  return CrLfLinesOf(bytes);
}

std::string DropFileFixture::FileBytes(const std::string& path) {
  return platform::ReadWholeFile(path);
}

}  // namespace testsupport
