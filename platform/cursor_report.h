// The cursor-position report a terminal sends when the door asks with
// ESC "[6n": ESC "[" row ";" column "R". The decoder is push-style and does
// no I/O: bytes in, whole reports out, a report split across reads
// completed by the bytes that follow. Bytes that are not part of a report
// are passed over; a report cut short by another byte is dropped.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The largest row or column a terminal can mean; longer numbers (a
// terminal's garbage, a hostile caller's twenty digits) are out of range.
inline constexpr int kMostCursorCells = 9999;

struct CursorReport {
  // The numbers as sent, held at kMostCursorCells + 1 when larger; 0 when
  // a number was left out.
  int row = 0;
  int column = 0;

  // True when both name a cell a terminal has: 1 to kMostCursorCells.
  bool InRange() const;
};

class CursorReportDecoder {
 public:
  // Feeds one byte; gives the report it completes.
  std::optional<CursorReport> Push(std::uint8_t byte);

 private:
  enum class State { kOutside, kEscape, kRow, kColumn };
  void Outside(std::uint8_t byte);
  void AfterEscape(std::uint8_t byte);
  std::optional<CursorReport> InNumber(std::uint8_t byte, int& number);

  State state_ = State::kOutside;
  CursorReport report_;
};

}  // namespace platform
