// The ANSI interpreter of the local screen: the fuzzer's bytes written in
// two pieces split at a point the first byte chooses (a sequence may be cut
// anywhere), then every cell read back and the cursor found on the screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = data[0] % (bytes.size() + 1);
  platform::ScreenModel screen;
  screen.Write(bytes.substr(0, split));
  screen.Write(bytes.substr(split));
  // Every cell can be read back and the cursor stays on the screen.
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) screen.At(row, column);
  }
  if (screen.CursorRow() < 1 || screen.CursorRow() > platform::kScreenRows) std::abort();
  if (screen.CursorColumn() < 1 || screen.CursorColumn() > platform::kScreenColumns) std::abort();
  return 0;
}
