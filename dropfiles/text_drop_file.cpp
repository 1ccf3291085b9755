/*
 * Splits a drop file's bytes into numbered lines, keeping for each one the stripped or kept text,
 * the raw text and its line end, plus any trailing run of Ctrl-Z bytes. The number, flag and clock
 * readers interpret those lines. DropFileRewrite copies the raw lines, replaces only lines whose
 * value differs from what was read, and rebuilds the bytes with each line's own end. The rewrite
 * holds a reference to the DropFileLines it was built from, so that object must outlive it.
 */
#include "dropfiles/text_drop_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

namespace dropfiles {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a line, rounded, held within [low, high].
template <typename Int>
Int Saturated(std::string_view line) {
  const double number = platform::LeadingNumber(line);
  constexpr double low = std::numeric_limits<Int>::min();
  constexpr double high = std::numeric_limits<Int>::max();
  // The comparisons are negated, so a value that compares false either way falls to the minimum.
  // For Int16, "32768" is not below 32767 and gives 32767.
  if (!(number > low)) return std::numeric_limits<Int>::min();
  if (!(number < high)) return std::numeric_limits<Int>::max();
  return static_cast<Int>(platform::RoundHalfEven(number));
}

constexpr char kEndOfFileMark = 26;  // Ctrl-Z

// Entry n (1-based) of a file's lines; "" past the end.
const std::string& LineOf(const std::vector<std::string>& lines, int n) {
  // A function-local static, so the reference returned for a missing line stays valid after the
  // call.
  static const std::string kEmpty;
  if (n < 1 || n > static_cast<int>(lines.size())) return kEmpty;
  return lines[static_cast<std::size_t>(n - 1)];
}

// "am" or "pm" after a time, in any case; "" when neither.
std::string HalfOfDay(std::string_view rest) {
  const std::string lower = platform::LowerCase(platform::Trim(rest));
  if (lower == "am" || lower == "a.m." || lower == "a") return "am";
  if (lower == "pm" || lower == "p.m." || lower == "p") return "pm";
  // Any other non-empty text gives "?", which makes ClockMinutesOf reject the time.
  return lower.empty() ? "" : "?";
}

}  // namespace

DropFileLines DropFileLines::Read(std::string_view path, LineBlanks blanks) {
  return FromText(platform::ReadWholeFile(path), blanks);
}

DropFileLines DropFileLines::FromText(std::string text, LineBlanks blanks) {
  DropFileLines result;
  // Only a trailing run of Ctrl-Z is cut off: "A\r\n" followed by two Ctrl-Z gives lastByte 2 and
  // marks 3. A file made only of Ctrl-Z gives npos, so every byte becomes a mark and there are no
  // lines.
  const std::size_t lastByte = text.find_last_not_of(kEndOfFileMark);
  const std::size_t marks = lastByte == std::string::npos ? 0 : lastByte + 1;
  result.endOfFileMarks_ = text.substr(marks);
  text.resize(marks);
  platform::TextLines reader(std::move(text), platform::TextEnd::kAtLastByte);
  while (!reader.AtEnd()) {
    std::string lineEnd;
    std::string line = reader.ReadLine(lineEnd);
    // The trimmed copy is taken before the next line moves the raw text away.
    result.lines_.emplace_back(blanks == LineBlanks::kStripped ? platform::Trim(line) : line);
    result.rawLines_.push_back(std::move(line));
    result.lineEnds_.push_back(std::move(lineEnd));
  }
  return result;
}

const std::string& DropFileLines::Line(int n) const { return LineOf(lines_, n); }

const std::string& DropFileLines::RawLine(int n) const { return LineOf(rawLines_, n); }

const std::string& DropFileLines::LineEnd(int n) const { return LineOf(lineEnds_, n); }

std::string DropFileLines::BoardsLineEnd() const {
  // Only the last line can lack an end; the one before it has one.
  if (!LineEnd(Count()).empty()) return LineEnd(Count());
  // The last line lacks an end here, so the line before it supplies the board's end.
  if (Count() >= 2) return LineEnd(Count() - 1);
  // Reached for an empty file or a single line without an end.
  return "\r\n";
}

std::int16_t Int16Of(std::string_view line) { return Saturated<std::int16_t>(line); }
std::int32_t Int32Of(std::string_view line) { return Saturated<std::int32_t>(line); }

bool IsWholeNumber(std::string_view line) {
  if (!line.empty() && line.front() == '-') line.remove_prefix(1);
  // A lone "-", a "+" sign or surrounding blanks all give false, because nothing is trimmed.
  return !line.empty() && std::all_of(line.begin(), line.end(), IsDigit);
}

bool YesFlag(std::string_view line) {
  line = platform::Trim(line);
  return line == "Y" || line == "y";
}

int ClockMinutesOf(std::string_view text) {
  text = platform::Trim(text);
  const std::size_t colon = text.find(':');
  // A missing colon or a colon at position 0 is rejected, as are three or more hour digits.
  if (colon != 1 && colon != 2) return -1;
  const std::string_view hours = text.substr(0, colon);
  // Two minute digits must follow, so "9:5" gives -1.
  if (text.size() < colon + 3) return -1;
  const std::string_view minutes = text.substr(colon + 1, 2);
  if (!std::all_of(hours.begin(), hours.end(), IsDigit) ||
      !std::all_of(minutes.begin(), minutes.end(), IsDigit)) {
    return -1;
  }
  int hour = std::stoi(std::string(hours));
  const int minute = std::stoi(std::string(minutes));
  if (minute > 59) return -1;
  const std::string half = HalfOfDay(text.substr(colon + 3));
  if (half == "?") return -1;
  if (half.empty()) {
    if (hour > 23) return -1;
  } else {
    if (hour < 1 || hour > 12) return -1;
    // 12 am maps to hour 0 and 12 pm stays 12; "7:30 pm" gives 19 * 60 + 30 = 1170.
    hour %= 12;
    if (half == "pm") hour += 12;
  }
  return hour * 60 + minute;
}

DropFileRewrite::DropFileRewrite(const DropFileLines& asRead, int minimum) : asRead_(asRead) {
  for (int n = 1; n <= asRead.Count(); ++n) lines_.push_back(asRead.RawLine(n));
  // The vector only grows: lines beyond `minimum` are kept, and the added ones are empty.
  if (minimum > Count()) lines_.resize(static_cast<std::size_t>(minimum));
}

std::string* DropFileRewrite::Slot(int n) {
  if (n < 1 || n > Count()) return nullptr;
  return &lines_[static_cast<std::size_t>(n - 1)];
}

void DropFileRewrite::Text(int n, std::string_view text) {
  // A line past the file as read has nothing to compare with and is always set, unless Slot drops
  // it.
  if (n <= asRead_.Count() && asRead_.Line(n) == text) return;
  if (std::string* line = Slot(n)) *line = std::string(text);
}

void DropFileRewrite::Int16(int n, std::int16_t value) {
  // Comparing parsed values keeps the board's spelling: "007" stays when the value is 7, and
  // "40000" stays when the value is the saturated 32767.
  if (n <= asRead_.Count() && Int16Of(asRead_.Line(n)) == value) return;
  Text(n, std::to_string(value));
}

void DropFileRewrite::Int32(int n, std::int32_t value, NumberForm form) {
  if (n <= asRead_.Count() && Int32Of(asRead_.Line(n)) == value) return;
  Text(n, form == NumberForm::kLeadingBlank ? platform::NumberText(value) : std::to_string(value));
}

void DropFileRewrite::Flag(int n, bool value) {
  // Any line that is not Y or y reads as false, so writing false keeps "N" or any other text as it
  // was.
  if (n <= asRead_.Count() && YesFlag(asRead_.Line(n)) == value) return;
  Text(n, value ? "Y" : "N");
}

std::string DropFileRewrite::EndOf(int n) const {
  const int lastRead = asRead_.Count();
  const std::string& end = asRead_.LineEnd(n);
  // A line the board wrote ends as it did; so does its last line, with or
  // without an end, unless the format adds lines after it. Lines the format
  // adds end as the board ends its lines, the last of them included, so
  // that every added line, empty or not, is a line of the file.
  if (n < lastRead || (n == lastRead && (n == Count() || !end.empty()))) return end;
  return asRead_.BoardsLineEnd();
}

std::string DropFileRewrite::Bytes() const {
  std::string bytes;
  for (int n = 1; n <= Count(); ++n) bytes += Line(n) + EndOf(n);
  // The Ctrl-Z marks follow the last line's end, as they did when the file was read.
  return bytes + asRead_.EndOfFileMarks();
}

void DropFileRewrite::WriteTo(std::string_view path) const {
  platform::ReplaceFile(path, Bytes());
}

}  // namespace dropfiles
