#include "config-editor/config_file.h"

#include <vector>

#include "platform/file_entries.h"
#include "platform/path_lookup.h"
#include "platform/record_file.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace configeditor {

namespace {

constexpr int kReservedLine = 6;  // 1-based file line not on the form

// The form field shown for a 1-based file line (line 6 has none).
int FieldOfLine(int line) { return line < kReservedLine ? line - 1 : line - 2; }

// Opens the file for reading and writing as DOS opens it for random access,
// which creates a missing file; a file created only for this test of its
// name is removed again, so that nothing is left until the editing ends.
std::int64_t ProbeLength(const std::string& path) {
  const bool existed = platform::FileExists(path);
  std::int64_t length = 0;
  {
    platform::RecordFile probe(path, 1);
    length = probe.RecordCount();
  }
  if (!existed) platform::DeleteFile(path);
  return length;
}

}  // namespace

Configuration ParseConfiguration(std::string text) {
  platform::TextLines lines(std::move(text));
  Configuration config;
  for (int line = 1; line <= kConfigLines; ++line) {
    std::string value = lines.ReadLine();
    if (line == kReservedLine) {
      config.reserved = std::move(value);
    } else {
      config.fields[FieldOfLine(line)] = std::move(value);
    }
  }
  return config;
}

Configuration LoadConfiguration(std::string_view name) {
  const std::string path = platform::ResolvePath(name);
  if (ProbeLength(path) == 0) return Configuration{};
  return ParseConfiguration(platform::ReadWholeFile(path));
}

std::string ConfigurationText(const Configuration& config) {
  std::vector<std::string> lines;
  for (int line = 1; line <= kConfigLines; ++line) {
    lines.push_back(line == kReservedLine ? config.reserved : config.fields[FieldOfLine(line)]);
  }
  return platform::CrLfLines(lines);
}

void SaveConfiguration(std::string_view name, const Configuration& config) {
  platform::ReplaceFile(platform::ResolvePath(name), ConfigurationText(config));
}

}  // namespace configeditor
