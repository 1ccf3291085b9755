// The lines and items of DOS texts, and texts written with CR LF.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Where a text ends: at its first Ctrl-Z, as DOS texts do, or at its last
// byte (a Ctrl-Z is then a character like any other).
enum class TextEnd { kAtCtrlZ, kAtLastByte };

// The lines of a DOS text: a line ends at CR (with the LF after it), or at a
// lone LF; a Ctrl-Z ends the text unless told otherwise. A last line without
// a line end counts; a text that ends with a line end has no empty line
// after it.
class TextLines {
 public:
  explicit TextLines(std::string text, TextEnd end = TextEnd::kAtCtrlZ);
  bool AtEnd() const;
  // The next whole line, blanks included. Throws 62 past the end.
  std::string ReadLine();
  // The same, and the line end that followed it ("\r\n", "\r", "\n", or ""
  // for a last line without one) into `lineEnd`.
  std::string ReadLine(std::string& lineEnd);
  // The next item: blanks before it skipped; a quoted item runs to the
  // closing quote; a plain item runs to a comma or the line end (blanks
  // after it kept). The comma or line end after the item is consumed. An
  // empty line gives an empty item. Items are read across line ends.
  // Throws 62 past the end.
  std::string ReadItem();
  // The next number item: blanks skipped; it ends at a comma, a blank or the
  // line end (a quoted item is read whole); its leading number, 0 for none.
  double ReadNumber();

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// A text file read whole at open.
class TextFileReader : public TextLines {
 public:
  explicit TextFileReader(std::string_view path);  // 53 when missing
};

// The text of lines joined with CR LF after each.
std::string CrLfLines(std::span<const std::string> lines);

}  // namespace platform
