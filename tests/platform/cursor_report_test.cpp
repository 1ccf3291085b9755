// The cursor-position report decoder: whole reports out of what a terminal
// sends, byte by byte, in range or not, whatever comes around them.
#include "platform/cursor_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CursorReport;
using platform::CursorReportDecoder;

struct Found {
  int row;
  int column;
  bool inRange;
  // The defaulted == lets EXPECT_EQ compare whole vectors of reports.
  bool operator==(const Found&) const = default;
};

// Lets gtest print a readable report when a vector differs.
std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << "{" << f.row << ";" << f.column << (f.inRange ? " in range}" : " out of range}");
}

// The reports in what a terminal sent, fed one byte at a time.
std::vector<Found> ReportsIn(const std::string& answer) {
  // One decoder for the whole answer, so a report is assembled across bytes and junk between
  // reports is skipped.
  CursorReportDecoder decoder;
  std::vector<Found> found;
  for (char c : answer) {
    // Push gives a report only on the byte that completes one.
    if (const std::optional<CursorReport> report = decoder.Push(static_cast<std::uint8_t>(c))) {
      found.push_back({report->row, report->column, report->InRange()});
    }
  }
  return found;
}

struct Case {
  const char* name;
  std::string answer;
  std::vector<Found> reports;
};

// Each Case runs as its own named test.
class Reports : public ::testing::TestWithParam<Case> {};

TEST_P(Reports, AreFoundWholeAndJudged) { EXPECT_EQ(ReportsIn(GetParam().answer), GetParam().reports); }

const std::string kEsc = "\x1b";

// A left-out number reads as 0 and is out of range. A longer number stops at 10000 and is out of
// range, while leading zeros, even twenty of them, do not count. 9999 is the largest cell in
// range. A third number, a missing column or a missing end gives no report, and an ESC mid-report
// starts afresh. Test names come from each case's name, so each must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, Reports,
    ::testing::Values(
        Case{"OneReport", kEsc + "[12;40R", {{12, 40, true}}},
        Case{"TwoReportsWithJunkBetween", kEsc + "[5;1Rjunk" + kEsc + "[5;2R", {{5, 1, true}, {5, 2, true}}},
        Case{"KeysAroundAReport", "ab" + kEsc + "[7;8Rcd", {{7, 8, true}}},
        Case{"LeadingZeros", kEsc + "[0012;0040R", {{12, 40, true}}},
        Case{"TheLargestCell", kEsc + "[9999;9999R", {{9999, 9999, true}}},
        Case{"ANumberLeftOutIsOutOfRange", kEsc + "[5;R" + kEsc + "[;3R" + kEsc + "[2;10R",
             {{5, 0, false}, {0, 3, false}, {2, 10, true}}},
        Case{"RowZeroIsOutOfRange", kEsc + "[0;1R", {{0, 1, false}}},
        Case{"FiveDigitsAreOutOfRange", kEsc + "[10000;1R", {{10000, 1, false}}},
        Case{"TwentyDigitsAreOutOfRange", kEsc + "[12;" + std::string(20, '9') + "R", {{12, 10000, false}}},
        Case{"TwentyZerosThenOneIsColumnOne", kEsc + "[3;" + std::string(20, '0') + "1R", {{3, 1, true}}},
        Case{"AnotherSequenceIsNoReport", kEsc + "[A" + kEsc + "[2J", {}},
        Case{"NoEscapeNoReport", "[1;2R", {}},
        Case{"ARowWithoutAColumnIsNoReport", kEsc + "[12R", {}},
        Case{"AThirdNumberDropsTheReport", kEsc + "[1;2;3R", {}},
        Case{"AnEscapeMidReportStartsAfresh", kEsc + "[12" + kEsc + "[3;4R", {{3, 4, true}}},
        Case{"ADoubledEscape", kEsc + kEsc + "[1;2R", {{1, 2, true}}},
        Case{"AReportCutShort", kEsc + "[12;40", {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
