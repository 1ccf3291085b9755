// The PC text screen in memory: 80 x 25 cells of a CP437 character and a PC
// attribute, a cursor with its shape, and a writing area (rows 1 to 23 while
// a session runs, or the whole screen). Text written to it is interpreted as
// a DOS ANSI console driver does (cursor position, colours with bold and
// blink, clearing, cursor moves), so the local screen shows exactly what the
// caller's terminal shows. Cells can be read back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ansi_parser.h"

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// PC attribute: foreground bits 0-3, background bits 4-6, blink bit 7.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend constexpr bool operator==(Cell, Cell) = default;
};

constexpr std::uint8_t Attribute(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   (blink ? 0x80 : 0));
}
// The PC numbers its eight colours blue first (1 blue, 4 red), ANSI red
// first (1 red, 4 blue): the same swap turns either order into the other.
constexpr int OtherColourOrder(int colour) {
  constexpr int kSwapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapped[colour & 7];
}
constexpr int Foreground(std::uint8_t attr) { return attr & 0x0F; }
constexpr int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool Blinking(std::uint8_t attr) { return (attr & 0x80) != 0; }

// The whole screen, row after row (row 1 first).
using SavedScreen = std::array<Cell, kScreenRows * kScreenColumns>;

// Where a stream of writing stands: the cursor and its pending wrap, the
// saved cursor, the writing area, the attribute, the cursor's look, and a
// sequence under way.
struct WritingState {
  int row = 1, column = 1;
  bool wrapPending = false;
  int savedRow = 1, savedColumn = 1;
  int top = 1, bottom = kScreenRows;
  std::uint8_t attr = 0x07;
  bool cursorVisible = true;
  int cursorStart = 6, cursorEnd = 7;
  AnsiParser parser;
};

// True for a text ScreenModel::PutText may write: no ESC and none of the
// controls the console acts on (IsConsoleControl); every byte a glyph.
bool IsPlainText(std::string_view text);

class ScreenModel {
 public:
  ScreenModel();

  // Writes text at the cursor in the current attribute, interpreting ANSI
  // sequences and the controls BEL, BS, TAB, LF and CR; other bytes are glyphs
  // (0 is kept in the cell and shows as a blank).
  // Text wraps at column 80 and scrolls the writing area at its last row.
  // The wrap is deferred as on the caller's (VT-style) terminal: a glyph in
  // column 80 leaves the cursor there, and only the next glyph wraps, so a
  // row filled to its end does not scroll the area.
  // Sequences may be split across calls.
  void Write(std::string_view bytes);
  // Writes glyphs at the cursor in the current attribute, as Write does with
  // a text that holds no ESC and none of the controls it acts on (the
  // caller checks with IsPlainText): no sequence to parse.
  void PutText(std::string_view glyphs);
  // Ends the line: column 1 of the next row, scrolling at the area's end.
  void LineEnd();

  // 1-based positions.
  Cell At(int row, int column) const;
  void Put(int row, int column, Cell cell);  // one cell, no cursor move
  SavedScreen Save() const;
  void Restore(const SavedScreen& saved);

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  void MoveCursor(int row, int column);  // clamped to the screen
  bool CursorVisible() const { return cursorVisible_; }
  void ShowCursor(bool visible);
  // Cursor shape as scan lines (6-7 a line, 4-7 a half block).
  int CursorStart() const { return cursorStart_; }
  int CursorEnd() const { return cursorEnd_; }
  void SetCursorShape(int start, int end);

  std::uint8_t TextAttribute() const { return attr_; }
  void SetTextAttribute(std::uint8_t attr) { attr_ = attr; }
  // True when a glyph was written in column 80 and the next one wraps first.
  bool WrapPending() const { return wrapPending_; }

  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  void SetWindow(int top, int bottom);  // the writing area; cursor to its top
  // Blanks the writing area in the current attribute; cursor to its top left.
  void ClearWindow();
  void ClearScreen();  // all 25 rows

  // Bells written since construction (the console bell).
  int Bells() const { return bells_; }
  void Bell() { ++bells_; }
  // Sets the writing under way aside while something else writes on the
  // screen (which then starts with no sequence under way), and takes it up
  // again: it goes on as if nothing had come between.
  WritingState SetAsideWriting();
  void ResumeWriting(const WritingState& state);

  // Changes whenever a cell, the cursor or its shape changes, so a view
  // knows when to redraw.
  std::uint64_t Generation() const { return generation_; }

 private:
  void Apply(const AnsiEvent& event);
  void Control(std::uint8_t byte);
  void ControlSequence(const AnsiEvent& event);
  void PutGlyph(std::uint8_t ch);
  void LineFeed();      // down one row; scrolls at the area's last row
  void ScrollWindow();  // the writing area up one row, a blank row below
  void CursorUp(int count);
  void CursorDown(int count);
  void EraseInDisplay(int mode);  // ESC [ n J
  void EraseInLine(int mode);     // ESC [ n K
  void Blank(int row, int fromColumn, int toColumn);
  void SelectGraphicRendition(const AnsiEvent& event);
  void Rendition(int code);  // one SGR parameter
  void Place(int row, int column);  // cursor, clamped, no wrap pending
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
  void Touch() { ++generation_; }

  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  AnsiParser parser_;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  int savedRow_ = 1, savedColumn_ = 1;
  int top_ = 1, bottom_ = kScreenRows;
  std::uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
  int cursorStart_ = 6, cursorEnd_ = 7;
  int bells_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
