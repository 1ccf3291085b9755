// Hand-built fixed-length records for tests: texts and little-endian
// numbers put at their offsets in a record of filler bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using RecordBytes = std::vector<std::uint8_t>;

// A record of a filler that no layout gives a meaning, so that a field read
// from the wrong place shows.
inline RecordBytes FilledRecord(std::size_t length) { return RecordBytes(length, '~'); }

inline void PutText(RecordBytes& r, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) r.at(offset + i) = static_cast<std::uint8_t>(text[i]);
}

inline void PutLe16(RecordBytes& r, std::size_t offset, std::uint16_t value) {
  r.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  r.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(RecordBytes& r, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) r.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::string TextOf(const RecordBytes& r, std::size_t offset, std::size_t width) {
  return std::string(r.begin() + static_cast<std::ptrdiff_t>(offset),
                     r.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

inline std::string AsString(const RecordBytes& r) { return std::string(r.begin(), r.end()); }

inline RecordBytes AsRecord(const std::string& bytes) { return RecordBytes(bytes.begin(), bytes.end()); }

}  // namespace testsupport
