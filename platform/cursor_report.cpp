#include "platform/cursor_report.h"

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr int kTooLarge = kMostCursorCells + 1;

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// One more digit of a number that stops growing past the range.
int WithDigit(int number, std::uint8_t digit) {
  const int grown = number * 10 + (digit - '0');
  return grown > kMostCursorCells ? kTooLarge : grown;
}

bool InCells(int number) { return number >= 1 && number <= kMostCursorCells; }

}  // namespace

bool CursorReport::InRange() const { return InCells(row) && InCells(column); }

std::optional<CursorReport> CursorReportDecoder::Push(std::uint8_t byte) {
  switch (state_) {
    case State::kOutside: Outside(byte); return std::nullopt;
    case State::kEscape: AfterEscape(byte); return std::nullopt;
    case State::kRow: return InNumber(byte, report_.row);
    case State::kColumn: return InNumber(byte, report_.column);
  }
  return std::nullopt;
}

// ESC may begin a report; anything else is passed over.
void CursorReportDecoder::Outside(std::uint8_t byte) {
  if (byte == kEsc) state_ = State::kEscape;
}

// "[" after ESC opens the row; another ESC may begin a report afresh.
void CursorReportDecoder::AfterEscape(std::uint8_t byte) {
  if (byte == '[') {
    report_ = CursorReport{};
    state_ = State::kRow;
  } else {
    state_ = byte == kEsc ? State::kEscape : State::kOutside;
  }
}

// Digits build the number; ";" ends the row, "R" the column and the
// report; any other byte drops the report (an ESC may begin the next).
std::optional<CursorReport> CursorReportDecoder::InNumber(std::uint8_t byte, int& number) {
  if (IsDigit(byte)) {
    number = WithDigit(number, byte);
    return std::nullopt;
  }
  if (byte == ';' && state_ == State::kRow) {
    state_ = State::kColumn;
    return std::nullopt;
  }
  const bool complete = byte == 'R' && state_ == State::kColumn;
  state_ = byte == kEsc ? State::kEscape : State::kOutside;
  if (complete) return report_;
  return std::nullopt;
}

}  // namespace platform
