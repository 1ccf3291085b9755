// What the fuzz targets share: the input as text, a scratch directory of
// this process for readers that take a path, and a fixed clock. A target
// lets through only the failures the door expects of bad input (a run-time
// error); anything else (a crash, a sanitizer's finding, any other
// exception) is a fault the fuzzer reports. A drop file that refuses the
// session is a value, not a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/error.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A directory of this process's own, on a memory file system where there
// is one, so that files written for every input cost little.
const std::string& ScratchDirectory();

// Writes the bytes as the file `name` of the scratch directory; its path.
std::string PutFile(std::string_view name, std::string_view bytes);

inline const platform::ManualClock& FixedClock() {
  static const platform::ManualClock clock(platform::LocalTime{1994, 3, 14, 15, 0, 0, 0.0});
  return clock;
}

// Runs the reader; the failures bad input may cause are ignored.
template <typename Reader>
void Expecting(Reader reader) {
  try {
    reader();
  } catch (const platform::RuntimeError&) {
  }
}

}  // namespace fuzz
