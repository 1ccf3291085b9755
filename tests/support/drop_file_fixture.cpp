#include "support/drop_file_fixture.h"

#include <fstream>
#include <sstream>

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
  platform::LocalTime now = clock.Now();
  now.hour = hour;
  now.minute = minute;
  clock.Set(now);
}

std::string DropFileFixture::CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> DropFileFixture::LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> DropFileFixture::WrittenLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(bytes.substr(from, end - from));
  }
  EXPECT_EQ(from, bytes.size()) << "every line ends with CR LF";
  return lines;
}

std::string DropFileFixture::FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testsupport
