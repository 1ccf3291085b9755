#include "platform/screen_model.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint8_t kBel = 7, kBs = 8, kTab = 9, kLf = 10, kCr = 13, kEsc = 27;
constexpr int kTabStop = 8;

// A tab moves to the next of columns 9, 17, 25, ... without writing, as the
// caller's terminal does; it stops at column 80.
int NextTabStop(int column) {
  return std::min(kScreenColumns, (column - 1) / kTabStop * kTabStop + kTabStop + 1);
}
constexpr std::uint8_t kNormal = 0x07;  // white on black

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

// ANSI colour order (red first) to the PC's (blue first).

}  // namespace

ScreenModel::ScreenModel() { cells_.fill(Cell{}); }

bool IsPlainText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte == kEsc || IsConsoleControl(byte);
  });
}

void ScreenModel::Write(std::string_view bytes) {
  parser_.Push(bytes, [this](const AnsiEvent& event) { Apply(event); });
}

// As PutGlyph for each, a row's stretch at a time.
void ScreenModel::PutText(std::string_view glyphs) {
  while (!glyphs.empty()) {
    if (wrapPending_) {
      column_ = 1;
      LineFeed();
    }
    const std::size_t room = static_cast<std::size_t>(kScreenColumns - column_ + 1);
    const std::size_t count = std::min(room, glyphs.size());
    Cell* cell = &cells_[Index(row_, column_)];
    for (std::size_t i = 0; i < count; ++i) cell[i] = Cell{static_cast<std::uint8_t>(glyphs[i]), attr_};
    glyphs.remove_prefix(count);
    column_ += static_cast<int>(count);
    if (column_ > kScreenColumns) {
      column_ = kScreenColumns;
      wrapPending_ = true;
    }
  }
  Touch();
}

void ScreenModel::Apply(const AnsiEvent& event) {
  switch (event.kind) {
    case AnsiEvent::Kind::kGlyph: PutGlyph(event.byte); break;
    case AnsiEvent::Kind::kControl: Control(event.byte); break;
    case AnsiEvent::Kind::kCsi: ControlSequence(event); break;
  }
}

// BEL rings, BS steps left, LF goes down, CR goes to column 1.
void ScreenModel::Control(std::uint8_t byte) {
  switch (byte) {
    case kBel: Bell(); break;
    case kBs: Place(row_, column_ - 1); break;
    case kTab: Place(row_, NextTabStop(column_)); break;
    case kLf: LineFeed(); break;
    case kCr: Place(row_, 1); break;
    default: break;
  }
}

// One ESC [ sequence; those a PC console does not know are ignored.
void ScreenModel::ControlSequence(const AnsiEvent& event) {
  if (event.privateMarker != 0) return;  // terminal modes: nothing to show
  int count = std::max(1, event.Param(0, 1));
  switch (event.byte) {
    case 'H':
    case 'f': Place(event.Param(0, 1), event.Param(1, 1)); break;
    case 'A': CursorUp(count); break;
    case 'B': CursorDown(count); break;
    case 'C': Place(row_, column_ + count); break;
    case 'D': Place(row_, column_ - count); break;
    case 's': savedRow_ = row_, savedColumn_ = column_; break;
    case 'u': Place(savedRow_, savedColumn_); break;
    case 'J': EraseInDisplay(event.Param(0, 0)); break;
    case 'K': EraseInLine(event.Param(0, 0)); break;
    case 'm': SelectGraphicRendition(event); break;
    default: break;
  }
}

void ScreenModel::PutGlyph(std::uint8_t ch) {
  if (wrapPending_) {
    column_ = 1;
    LineFeed();
  }
  cells_[Index(row_, column_)] = Cell{ch, attr_};
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    wrapPending_ = true;
  }
  Touch();
}

// Scrolls only when the cursor is on the area's last row; below the area
// (the status rows) the cursor stops at the screen's last row.
void ScreenModel::LineFeed() {
  if (row_ == bottom_) {
    ScrollWindow();
    Place(row_, column_);
  } else {
    Place(std::min(row_ + 1, kScreenRows), column_);
  }
}

void ScreenModel::LineEnd() {
  column_ = 1;
  LineFeed();
}

void ScreenModel::ScrollWindow() {
  auto first = cells_.begin() + Index(top_, 1);
  auto last = cells_.begin() + Index(bottom_, 1) + kScreenColumns;
  std::copy(first + kScreenColumns, last, first);
  Blank(bottom_, 1, kScreenColumns);
}

// Inside the writing area the moves stop at its edges, as at a VT
// terminal's margins; outside it at the screen's.
void ScreenModel::CursorUp(int count) {
  int limit = row_ >= top_ && row_ <= bottom_ ? top_ : 1;
  Place(std::max(row_ - count, limit), column_);
}

void ScreenModel::CursorDown(int count) {
  int limit = row_ >= top_ && row_ <= bottom_ ? bottom_ : kScreenRows;
  Place(std::min(row_ + count, limit), column_);
}

// 2 clears the writing area and homes the cursor; 0 clears from the cursor
// to the area's end and 1 from the area's start to the cursor.
void ScreenModel::EraseInDisplay(int mode) {
  if (mode == 2) {
    ClearWindow();
    return;
  }
  if (mode == 0) {
    Blank(row_, column_, kScreenColumns);
    for (int r = row_ + 1; r <= bottom_; ++r) Blank(r, 1, kScreenColumns);
  } else if (mode == 1) {
    for (int r = top_; r < row_; ++r) Blank(r, 1, kScreenColumns);
    Blank(row_, 1, column_);
  }
}

// 0 clears from the cursor to the line's end, 1 from its start to the
// cursor, 2 the whole line; the cursor stays.
void ScreenModel::EraseInLine(int mode) {
  if (mode == 0) Blank(row_, column_, kScreenColumns);
  if (mode == 1) Blank(row_, 1, column_);
  if (mode == 2) Blank(row_, 1, kScreenColumns);
}

void ScreenModel::Blank(int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) cells_[Index(row, c)] = Cell{' ', attr_};
  Touch();
}

void ScreenModel::SelectGraphicRendition(const AnsiEvent& event) {
  if (event.paramCount == 0) {
    Rendition(0);
    return;
  }
  for (int i = 0; i < event.paramCount; ++i) Rendition(event.Param(i, 0));
}

void ScreenModel::Rendition(int code) {
  if (code == 0) {
    attr_ = kNormal;
  } else if (code == 1) {
    attr_ |= 0x08;  // bright foreground
  } else if (code == 5) {
    attr_ |= 0x80;  // blink
  } else if (code == 7) {
    // Reverse: the colours change places; brightness and blink stay.
    int fg = attr_ & 0x07, bg = (attr_ >> 4) & 0x07;
    attr_ = static_cast<std::uint8_t>((attr_ & 0x88) | (fg << 4) | bg);
  } else if (code == 8) {
    // Concealed: the foreground takes the background colour.
    attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | ((attr_ >> 4) & 0x07));
  } else if (code >= 30 && code <= 37) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | OtherColourOrder(code - 30));
  } else if (code >= 40 && code <= 47) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (OtherColourOrder(code - 40) << 4));
  }
}

Cell ScreenModel::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return Cell{};
  return cells_[Index(row, column)];
}

void ScreenModel::Put(int row, int column, Cell cell) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  cells_[Index(row, column)] = cell;
  Touch();
}

SavedScreen ScreenModel::Save() const { return cells_; }

void ScreenModel::Restore(const SavedScreen& saved) {
  cells_ = saved;
  Touch();
}

void ScreenModel::Place(int row, int column) {
  row_ = Clamp(row, 1, kScreenRows);
  column_ = Clamp(column, 1, kScreenColumns);
  wrapPending_ = false;
  Touch();
}

void ScreenModel::MoveCursor(int row, int column) { Place(row, column); }

void ScreenModel::ShowCursor(bool visible) {
  cursorVisible_ = visible;
  Touch();
}

void ScreenModel::SetCursorShape(int start, int end) {
  cursorStart_ = start;
  cursorEnd_ = end;
  Touch();
}

void ScreenModel::SetWindow(int top, int bottom) {
  top_ = Clamp(top, 1, kScreenRows);
  bottom_ = Clamp(bottom, top_, kScreenRows);
  Place(top_, 1);
}

void ScreenModel::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r) Blank(r, 1, kScreenColumns);
  Place(top_, 1);
}

WritingState ScreenModel::SetAsideWriting() {
  WritingState state{row_,   column_, wrapPending_,   savedRow_, savedColumn_, top_,
                     bottom_, attr_,  cursorVisible_, cursorStart_, cursorEnd_, parser_};
  parser_ = AnsiParser();
  return state;
}

void ScreenModel::ResumeWriting(const WritingState& state) {
  row_ = state.row;
  column_ = state.column;
  wrapPending_ = state.wrapPending;
  savedRow_ = state.savedRow;
  savedColumn_ = state.savedColumn;
  top_ = state.top;
  bottom_ = state.bottom;
  attr_ = state.attr;
  cursorVisible_ = state.cursorVisible;
  cursorStart_ = state.cursorStart;
  cursorEnd_ = state.cursorEnd;
  parser_ = state.parser;
  Touch();
}

void ScreenModel::ClearScreen() {
  for (int r = 1; r <= kScreenRows; ++r) Blank(r, 1, kScreenColumns);
  Place(1, 1);
}

}  // namespace platform
