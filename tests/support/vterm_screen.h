// A real terminal emulator (libvterm) for tests: bytes that a program sends
// to a terminal go in, the screen it would show comes out cell by cell, with
// colours as PC colour numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace testsupport {

class VtermScreen {
 public:
  enum class Input {
    kUtf8,   // bytes are UTF-8 (the sysop's terminal, a modern caller)
    kBytes,  // each byte 128-255 is one character with that code point, as
             // an 8-bit terminal receives CP437 (compare with HasCp437)
  };
  explicit VtermScreen(int rows = 25, int columns = 80, Input input = Input::kUtf8);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Feeds raw bytes as received from the line.
  void Feed(std::string_view bytes);
  // What the terminal sends back of itself since the last call (the answer
  // to a cursor-position request, ESC "[row;columnR").
  std::string TakeAnswers();

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // All positions are 1-based.
  // The code point shown in a cell (a blank cell gives U+0020).
  char32_t CellText(int row, int column) const;
  // True when the cell shows the CP437 byte: in kUtf8 mode its Unicode
  // glyph, in kBytes mode the byte itself (0 and 32 both a blank).
  bool HasCp437(int row, int column, std::uint8_t byte) const;
  // PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...):
  // foreground 0-15 (bold or a bright colour adds 8), background 0-7 (a
  // bright background reads 8-15). Default colours read as 7 on 0; reverse
  // video swaps the two; a colour beyond the 16 reads -1.
  int CellForeground(int row, int column) const;
  int CellBackground(int row, int column) const;
  bool Blink(int row, int column) const;
  bool Bold(int row, int column) const;
  bool Reverse(int row, int column) const;
  // The PC attribute byte of a cell: foreground, background << 4, blink 0x80.
  std::uint8_t CellAttribute(int row, int column) const;

  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  // Cursor shape as the terminal was last told (1 block, 2 underline,
  // 3 bar; 0 unknown).
  int CursorShape() const { return cursorShape_; }
  int Bells() const { return bells_; }

  // The row as UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  // All rows joined by '\n' (for failure messages).
  std::string Text() const;

 private:
  struct CellData;
  CellData Cell(int row, int column) const;
  static int OnBell(void* user);
  static int OnProp(int prop, void* value, void* user);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, columns_;
  Input input_;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  int bells_ = 0;
  std::string answers_;
};

}  // namespace testsupport
