// The little-endian numbers and length-prefixed texts of the league's
// binary files (packets and the state file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace league {

// Reads numbers and texts off the front of a byte string; every read fails
// (nothing) past the end, and so does every read after it.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  template <typename Number>
  std::optional<Number> Read() {
    if (failed_ || bytes_.size() < sizeof(Number)) return Fail<Number>();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(Number); ++i) {
      value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[i])) << (8 * i);
    }
    bytes_.remove_prefix(sizeof(Number));
    return static_cast<Number>(value);
  }

  // The next `length` bytes.
  std::optional<std::string_view> Bytes(std::size_t length) {
    if (failed_ || bytes_.size() < length) return Fail<std::string_view>();
    const std::string_view bytes = bytes_.substr(0, length);
    bytes_.remove_prefix(length);
    return bytes;
  }

  // A text of 1 to `most` bytes after its one-byte length.
  std::optional<std::string_view> Text(std::size_t most) {
    const std::optional<std::uint8_t> length = Read<std::uint8_t>();
    if (!length || *length == 0 || *length > most) return Fail<std::string_view>();
    return Bytes(*length);
  }

  bool AtEnd() const { return !failed_ && bytes_.empty(); }

 private:
  template <typename Value>
  std::optional<Value> Fail() {
    failed_ = true;
    return std::nullopt;
  }

  std::string_view bytes_;
  bool failed_ = false;
};

template <typename Number>
void Put(std::string& out, Number value) {
  for (std::size_t i = 0; i < sizeof(Number); ++i) {
    out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
  }
}

// A text after its one-byte length (at most 255 bytes).
inline void PutText(std::string& out, std::string_view text) {
  Put<std::uint8_t>(out, static_cast<std::uint8_t>(text.size()));
  out += text;
}

}  // namespace league
