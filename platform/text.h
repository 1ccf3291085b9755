// Text rules shared by every part of the program: the number text, the
// leading-number read, rounding, and the comma-separated write form.
//
// Texts are byte strings in the PC character set (CP437), as on DOS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// " 25" for 25, "-3" for -3: a blank before a number that is not negative.
std::string NumberText(std::int64_t value);
// The same form for a floating-point value held in single precision: up to
// seven significant digits, no trailing zeros, no point for a whole number
// (" 33.33", " 0").
std::string SingleNumberText(float value);

// A number text with a comma between each group of three digits of its
// whole part ("-12,345.50"); the sign and the fraction stay as they are.
std::string GroupThousands(std::string_view numberText);

// The leading decimal number of a text: blanks skipped, an optional sign,
// digits with an optional fraction; 0 when there is none.
double LeadingNumber(std::string_view text);
// The same, as a whole number (the fraction dropped).
std::int64_t LeadingInteger(std::string_view text);

// Nearest whole number, a half going to the even neighbour.
std::int64_t RoundHalfEven(double value);

// Leading and trailing blanks removed.
std::string_view Trim(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view TrimLeft(std::string_view text);
// The control codes 0 to 31 and DEL: bytes that steer a terminal rather
// than show a letter.
bool IsControlCode(char c);
// A name from outside (a drop file, a stored player) as it may be shown and
// stored: every control character (0 to 31) and DEL becomes "?", so that no
// escape sequence in a name reaches a terminal; the PC letters 128 to 255
// stay. The length is kept, so a name is cut to a field the same way before
// and after.
std::string SafeName(std::string_view name);
inline constexpr char kNameStandIn = '?';

// Letters a to z turned into capitals (other bytes unchanged).
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// True when two texts are equal once both are in capitals.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// The order of two texts once both are in capitals, byte by byte: below 0
// when `a` comes first, 0 when they are the same, above 0 when `b` does.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// One item of a write-form line: a text (written in double quotes) or a
// number (written in decimal without a leading blank).
using WriteItem = std::variant<std::string, double>;
// A write-form line without its line end, e.g. "03","No One",0 .
// A double quote inside a text item is written as an apostrophe, so that the
// line always reads back.
std::string WriteFormLine(const std::vector<WriteItem>& items);
// The number part of the write form: 0, 151, 6.66, -2.5 (shortest exact).
std::string WriteFormNumber(double value);

}  // namespace platform
