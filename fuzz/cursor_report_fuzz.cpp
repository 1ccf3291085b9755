// The cursor-report decoder fed the fuzzer's bytes one at a time, as a
// caller's terminal (or a hostile caller) may answer the door's probes:
// every report it gives holds numbers within their bounds, and one judged
// in range names a cell a terminal has.
#include <cstdint>

#include "platform/cursor_report.h"

namespace {

bool Bounded(int number) { return number >= 0 && number <= platform::kMostCursorCells + 1; }

bool Sound(const platform::CursorReport& report) {
  if (!Bounded(report.row) || !Bounded(report.column)) return false;
  const bool cells = report.row >= 1 && report.row <= platform::kMostCursorCells &&
                     report.column >= 1 && report.column <= platform::kMostCursorCells;
  return report.InRange() == cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::CursorReportDecoder decoder;
  for (std::size_t i = 0; i < size; ++i) {
    if (const auto report = decoder.Push(data[i]); report && !Sound(*report)) __builtin_trap();
  }
  return 0;
}
