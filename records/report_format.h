// The report-format fields of the bulletins: numbers right-aligned and
// rounded to their decimals, texts left-aligned and padded or cut, a number
// too wide for its field printed in full after a "%" sign; centring on the
// 80-column screen; the thousands separators of the champion score.
#pragma once

#include <string>
#include <string_view>

namespace records {

// The shape of one numeric field ("###.##" is 3 digits, 2 decimals; "#####,"
// is 5 digits with thousands separators; "##." is 2 digits and a point).
struct NumberMask {
  int digits = 1;           // digit places before the point
  int decimals = 0;         // digit places after the point
  bool thousands = false;   // a comma among the digits: one more place
  bool point = false;       // a point with no decimals after it
};

inline constexpr NumberMask kPlaceMask{2, 0, false, true};     // ##.
inline constexpr NumberMask kAverageMask{3, 2, false, false};  // ###.##
inline constexpr NumberMask kPlaysMask{5, 0, true, false};     // #####,
inline constexpr NumberMask kScoreMask{5, 0, false, false};    // #####
inline constexpr NumberMask kMinimumMask{2, 0, false, false};  // ##

std::string NumberField(double value, const NumberMask& mask);
// Left-aligned in `width`, blank-padded or cut.
std::string TextField(std::string_view text, std::size_t width);
// The text after 40 - length / 2 blanks, a half going to the even number.
std::string Centred(std::string_view text);
// The number text with a comma after every three digits from the right, and
// no blanks at either end: " 1234567" gives "1,234,567".
std::string ThousandsText(std::string_view numberText);

}  // namespace records
