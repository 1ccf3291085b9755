/*
 * Formats numbers in the BASIC style, reads the leading number of a text, and folds, trims and
 * compares texts byte by byte. SingleNumberText rounds through SevenDigitDecimal, then drops the
 * zero before the point and adds a blank or minus sign. LeadingInteger and RoundHalfEven both
 * throw errc::kOverflow for values outside the 64-bit range, and LeadingInteger parses through
 * LeadingNumber. Case folding touches only a to z, so the PC letters 128 to 255 stay as they are.
 */
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/error.h"

namespace platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A decimal text in the BASIC style: no zero before the point (".5", "-.25").
std::string WithoutLeadingZero(std::string text) {
  const std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  // "-0.25" has start 1, so the zero at index 1 goes and it becomes "-.25"; a lone "0" is too
  // short and stays.
  if (text.size() > start + 1 && text[start] == '0' && text[start + 1] == '.') {
    text.erase(start, 1);
  }
  return text;
}

// Trailing zeros of a fraction removed, and the point when nothing follows it.
std::string WithoutTrailingZeros(std::string text) {
  // A text without a point keeps its zeros, so "100" is not cut to "1".
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The value rounded to seven significant digits, in plain decimal notation.
std::string SevenDigitDecimal(double magnitude) {
  char buffer[64];
  // %.6e keeps seven significant digits. For example, 33.33 prints as 3.333000e+01, which gives
  // digits "3333000" and exponent 1.
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);
  // buffer reads d.dddddde[+-]xx
  std::string digits;
  digits += buffer[0];
  digits.append(buffer + 2, 6);
  // The exponent starts after "d.dddddde", and atoi reads its sign and any number of digits.
  const int exponent = std::atoi(buffer + 9);
  std::string text;
  if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // Pads whole numbers beyond seven digits: 1e10 becomes "10000000000." before the point is
    // removed.
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    text = digits.substr(0, whole) + "." + digits.substr(whole);
  } else {
    // 0.05 (exponent -2) becomes "0.05000000", and then "0.05".
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return WithoutTrailingZeros(text);
}

}  // namespace

bool IsControlCode(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string SafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    if (IsControlCode(c)) c = kNameStandIn;
  }
  return safe;
}

std::string NumberText(std::int64_t value) {
  if (value < 0) return std::to_string(value);
  return " " + std::to_string(value);
}

std::string SingleNumberText(float value) {
  // Non-finite values and both zeros print " 0", so a negative zero never shows as "-0".
  if (!std::isfinite(value) || value == 0.0f) return " 0";
  const std::string magnitude = WithoutLeadingZero(SevenDigitDecimal(std::fabs(double{value})));
  return (value < 0 ? "-" : " ") + magnitude;
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string number;
  while (i < text.size() && IsDigit(text[i])) number += text[i++];
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) number += text[i++];
  }
  // An empty text, a text with no digits, or a lone point reads as 0.
  if (number.empty() || number == ".") return 0.0;
  if (number[0] == '.') number.insert(0, "0");
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // A digit run too large for a double reads as infinity, which LeadingInteger then rejects.
  if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  return negative ? -value : value;
}

std::int64_t LeadingInteger(std::string_view text) {
  // trunc drops the fraction toward zero, so "-3.9" gives -3. Infinity fails the range test below.
  const double value = std::trunc(LeadingNumber(text));
  // 2^63 is the first double past the range of a 64-bit integer.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
    throw RuntimeError(errc::kOverflow);
  }
  return static_cast<std::int64_t>(value);
}

std::int64_t RoundHalfEven(double value) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  const double rounded = std::nearbyint(value);
  // nearbyint gives 2.5 → 2 and 3.5 → 4. Infinity and NaN fail this test and throw.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    throw RuntimeError(errc::kOverflow);
  }
  return static_cast<std::int64_t>(rounded);
}

std::string_view TrimLeft(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text gives an empty view.
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Capital(c);
  return result;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Bytes are compared as unsigned values, so PC letters 128 to 255 sort after all ASCII.
    const auto x = static_cast<unsigned char>(Capital(a[i]));
    const auto y = static_cast<unsigned char>(Capital(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter comes first: "AB" before "ABC".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string WriteFormNumber(double value) {
  if (!std::isfinite(value) || value == 0.0) return "0";
  char buffer[400];
  // Fixed format with no precision gives the shortest exact digits. The 400 bytes hold the widest
  // fixed-format double, which has 309 whole digits.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return WithoutLeadingZero(std::string(buffer, result.ptr));
}

std::string WriteFormLine(const std::vector<WriteItem>& items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ',';
    if (const auto* text = std::get_if<std::string>(&items[i])) {
      std::string quoted = *text;
      for (char& c : quoted) {
        // TextLines::ReadItem ends a quoted item at the next quote, so an inner quote would split
        // the item.
        if (c == '"') c = '\'';
      }
      line += '"' + quoted + '"';
    } else {
      line += WriteFormNumber(std::get<double>(items[i]));
    }
  }
  return line;
}

std::string GroupThousands(std::string_view text) {
  const std::size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
  std::size_t end = text.find('.');
  if (end == std::string::npos) end = text.size();
  std::string grouped(text.substr(0, sign));
  for (std::size_t i = sign; i < end; ++i) {
    // A comma goes where a multiple of three digits remains. For "-12345.50", i=3 has three digits
    // left, which gives "-12,345.50".
    if (i > sign && (end - i) % 3 == 0) grouped += ',';
    grouped += text[i];
  }
  grouped += text.substr(end);
  return grouped;
}

}  // namespace platform
