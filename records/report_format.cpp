/*
 * Builds the fixed-width pieces of the bulletin lines: NumberField prints to the mask's decimals,
 * groups thousands when asked and right-aligns in the width the mask gives.
 */
#include "records/report_format.h"

#include <cstdio>

#include "platform/text.h"

namespace records {
namespace {

int FieldWidth(const NumberMask& mask) {
  // kAverageMask gives 3 + 1 + 2 = 6 places, kPlaysMask 5 + 1 = 6, and kPlaceMask 2 + 1 = 3.
  return mask.digits + (mask.thousands ? 1 : 0) + (mask.decimals > 0 || mask.point ? 1 : 0) +
         mask.decimals;
}

}  // namespace

std::string NumberField(double value, const NumberMask& mask) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", mask.decimals, value);
  std::string text = buffer;
  // A value that rounds to zero, such as -0.004 at 2 decimals, prints "-0.00"; dropping the sign
  // shows "0.00".
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  if (mask.thousands) text = platform::GroupThousands(text);
  if (mask.point) text += '.';
  const auto width = static_cast<std::size_t>(FieldWidth(mask));
  // With kScoreMask, 5 wide, 123456 comes out as "%123456".
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

std::string TextField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string Centred(std::string_view text) {
  // A 15-character text gives 40 - 7.5 = 32.5 blanks, rounded half to even to 32.
  const auto blanks = platform::RoundHalfEven(40.0 - static_cast<double>(text.size()) / 2.0);
  return std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') + std::string(text);
}

std::string ThousandsText(std::string_view numberText) {
  // A comma after the first k characters, for k = length - 3 down to 2 by 3.
  const std::size_t length = numberText.size();
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t k = i;  // characters before this one
    // For " 1234567", length 8, commas go before index 2 and index 5, giving " 1,234,567", which
    // is then trimmed.
    if (k >= 2 && k + 3 <= length && (length - k) % 3 == 0) text += ',';
    text += numberText[i];
  }
  return std::string(platform::Trim(text));
}

}  // namespace records
