#include "config-editor/config_file.h"

#include <optional>
#include <vector>

#include "platform/config_layout.h"
#include "platform/file_entries.h"
#include "platform/path_lookup.h"
#include "platform/record_file.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace configeditor {

namespace {

// The form field that edits a line of the file; none for the reserved line.
std::optional<int> FieldOfLine(int line) {
  for (int field = 0; field < kFieldCount; ++field) {
    if (platform::LineNumber(kFields[field].line) == line) return field;
  }
  return std::nullopt;
}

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
  for (int line = 1; line <= platform::kConfigLineCount; ++line) {
    const std::optional<int> field = FieldOfLine(line);
    (field ? config.fields[*field] : config.reserved) = lines.ReadLine();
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
  for (int line = 1; line <= platform::kConfigLineCount; ++line) {
    const std::optional<int> field = FieldOfLine(line);
    lines.push_back(field ? config.fields[*field] : config.reserved);
  }
  return platform::CrLfLines(lines);
}

void SaveConfiguration(std::string_view name, const Configuration& config) {
  platform::ReplaceFile(platform::ResolvePath(name), ConfigurationText(config));
}

}  // namespace configeditor
