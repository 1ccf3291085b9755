// Text drop files: the lines as the board wrote them, the number and flag
// readings of a line, and the rewrite that gives every value the door did
// not change back exactly as it was read.
//
// A reader keeps the lines it read (blanks stripped, the normal form of a
// text drop file, or as they stand for a format that keeps them) in the
// session; a writer starts from those lines and replaces only the values
// that changed during the session. So numbers too large for their field,
// dates in forms no format foresaw, lines past the format's last one and
// lines the door does not know all go back as read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dropfiles {

// Whether a reader strips the blanks around each line: most formats do,
// TRIBBS.SYS takes its lines as they stand.
enum class LineBlanks { kStripped, kKept };

// The lines of a text drop file, numbered from 1. A line that is not in the
// file reads as empty.
//
// Ctrl-Z ends a drop file only as its last bytes (DOS boards end their files
// with one); inside the file it is a character of its line, so a name that
// holds one cannot cut the file short. Each line is kept as the board wrote
// it too, blanks and line end included, with the Ctrl-Z after the last line,
// so that what the door does not change goes back byte for byte.
class DropFileLines {
 public:
  DropFileLines() = default;
  // Reads a text file (CR, CR LF or LF line ends).
  // Throws RuntimeError 53 when it cannot be read.
  static DropFileLines Read(std::string_view path, LineBlanks blanks = LineBlanks::kStripped);
  // The same from the file's bytes.
  static DropFileLines FromText(std::string text, LineBlanks blanks = LineBlanks::kStripped);

  // Line n (1-based) as read; "" past the end.
  const std::string& Line(int n) const;
  // How many lines the file held.
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& lines() const { return lines_; }

  // Line n exactly as the board wrote it, blanks included, without its end.
  const std::string& RawLine(int n) const;
  // The end of line n as the board wrote it: CR LF, a lone CR or LF, or ""
  // for a last line without one.
  const std::string& LineEnd(int n) const;
  // The board's own line end for lines a format adds after its last one:
  // the end of the last line it ended (so that an added line never joins
  // the end before it into one CR LF); CR LF when it ended none.
  std::string BoardsLineEnd() const;
  // The Ctrl-Z bytes that ended the file; "" when there were none.
  const std::string& EndOfFileMarks() const { return endOfFileMarks_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> rawLines_;
  std::vector<std::string> lineEnds_;
  std::string endOfFileMarks_;
};

// The leading number of a line (blanks skipped, an optional sign, digits; a
// fraction rounds half to even; no number gives 0), held within the field's
// range: a board that writes 32768 into a 16-bit field must not stop the
// door, and the line itself goes back as read.
std::int16_t Int16Of(std::string_view line);
std::int32_t Int32Of(std::string_view line);

// True when the line is a whole decimal number (an optional minus sign and
// digits only).
bool IsWholeNumber(std::string_view line);

// True for "Y" and "y" (boards write both), blanks around it ignored.
bool YesFlag(std::string_view line);

// Minutes since midnight of a clock time written H:MM or HH:MM, with an
// optional "am" or "pm" (any case, blanks allowed before it); -1 when the
// text is no such time.
int ClockMinutesOf(std::string_view text);

// The rewritten lines of a text drop file: the lines as the board wrote
// them, with the values the session changed put in. Every line keeps its
// own line end, and a Ctrl-Z that ended the file ends it again.
class DropFileRewrite {
 public:
  // Starts from the lines as read. The file keeps every line it had and has
  // at least `minimum` lines (missing ones empty, ended as the board ends
  // its lines); a line past that count is not written, so setting it does
  // nothing.
  DropFileRewrite(const DropFileLines& asRead, int minimum);

  // Line n holds the text: the line as read when it already reads as this
  // text, otherwise the text.
  void Text(int n, std::string_view text);
  // How a format spells a number it writes: plain ("10", "-3"), or with a
  // blank before a number that is not negative (" 10", "-3").
  enum class NumberForm { kPlain, kLeadingBlank };
  // Line n holds the number: the line as read when it already reads as this
  // value, otherwise the number in decimal in the format's form.
  void Int16(int n, std::int16_t value);
  void Int32(int n, std::int32_t value, NumberForm form = NumberForm::kPlain);
  // Line n holds a Y-flag: as read when it already reads as this value,
  // otherwise "Y" or "N".
  void Flag(int n, bool value);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int n) const { return lines_.at(static_cast<std::size_t>(n - 1)); }

  // The file's bytes.
  std::string Bytes() const;
  // Replaces the file (a temporary file renamed over it, so the board never
  // reads half a file). Throws RuntimeError on a file error.
  void WriteTo(std::string_view path) const;

 private:
  // Line n, or nullptr when the file will not have it.
  std::string* Slot(int n);
  // The end written after line n.
  std::string EndOf(int n) const;
  const DropFileLines& asRead_;
  std::vector<std::string> lines_;
};

}  // namespace dropfiles
