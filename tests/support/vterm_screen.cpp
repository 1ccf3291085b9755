/*
 * Wraps a libvterm terminal and its screen layer. Feed writes bytes in and flushes damage,
 * callbacks record bells, cursor visibility and shape, and bytes the terminal sends back are
 * gathered for TakeAnswers. Cell queries read one cell by 1-based position through Cell and map
 * libvterm colours to PC colour numbers with reverse video and bold applied. Attribute bytes and
 * row text are built from those queries.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

#include "platform/cp437.h"

namespace testsupport {
namespace {

// A colour as a PC colour number; `fallback` for the terminal's default.
// The terminal numbers its colours red first (1 red, 4 blue), the PC blue
// first (1 blue, 4 red); 8 to 15 are the bright forms on both.
int PcColour(const VTermColor& colour, int fallback) {
  // Worked case: index 9 gives kPcOfAnsi[9 & 7] = kPcOfAnsi[1] = 4, plus 9 & 8 = 8, so 12.
  static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Either default flag yields the fallback, so each caller picks 7 or 0 by the role the colour
  // plays.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    return kPcOfAnsi[colour.indexed.idx & 7] + (colour.indexed.idx & 8);
  }
  return -1;  // beyond the 16 colours: no PC number
}

}  // namespace

// CellData keeps the library's cell type out of the header, which only forward-declares the
// library's structs.
struct VtermScreen::CellData {
  VTermScreenCell cell{};
};

VtermScreen::VtermScreen(int rows, int columns, Input input)
    : rows_(rows), columns_(columns), input_(input) {
  vt_ = vterm_new(rows, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);  // kBytes is transcoded in Feed
  screen_ = vterm_obtain_screen(vt_);
  // The callback table is built once and shared by every instance; `this` goes in as the user
  // pointer so the static handlers reach their object.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = &VtermScreen::OnBell;
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return VtermScreen::OnProp(static_cast<int>(prop), value, user);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Replies the terminal produces, such as a cursor-position report, collect in answers_ in place
  // of a real line.
  vterm_output_set_callback(
      vt_, [](const char* bytes, size_t length, void* user) {
        static_cast<VtermScreen*>(user)->answers_.append(bytes, length);
      },
      this);
  // The second argument asks for a hard reset, so the screen starts from its initial state before
  // any Feed.
  vterm_screen_reset(screen_, 1);
}

std::string VtermScreen::TakeAnswers() {
  std::string answers;
  answers.swap(answers_);
  return answers;
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

int VtermScreen::OnBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

int VtermScreen::OnProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = v->number;
  return 1;
}

void VtermScreen::Feed(std::string_view bytes) {
  if (input_ == Input::kUtf8) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
  } else {
    std::string utf8;
    // In kBytes mode each byte becomes the code point of the same value, so the emulator shows
    // 0xC4 as U+00C4.
    for (unsigned char b : bytes) platform::AppendUtf8(utf8, b);
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }
  // Flushing damage brings the screen layer's cells up to date before the next query.
  vterm_screen_flush_damage(screen_);
}

VtermScreen::CellData VtermScreen::Cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("cell outside the screen");
  }
  CellData data;
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen_, pos, &data.cell);
  return data;
}

char32_t VtermScreen::CellText(int row, int column) const {
  char32_t cp = Cell(row, column).cell.chars[0];
  // An empty cell has chars[0] of 0 and reads as a blank.
  return cp == 0 ? U' ' : cp;
}

bool VtermScreen::HasCp437(int row, int column, std::uint8_t byte) const {
  char32_t shown = CellText(row, column);
  if (input_ == Input::kBytes) {
    // Here the shown code point is the byte value itself; 0 is compared as a blank because an
    // empty cell reads U+0020.
    char32_t want = byte == 0 ? U' ' : byte;
    return shown == want;
  }
  return shown == platform::Cp437ToUnicode(byte);
}

int VtermScreen::CellForeground(int row, int column) const {
  const VTermScreenCell& c = Cell(row, column).cell;
  // Under reverse video the background is shown as foreground, and the defaults swap as well: a
  // reversed default cell reads 0 on 7.
  const VTermColor& colour = c.attrs.reverse ? c.bg : c.fg;
  int fallback = c.attrs.reverse ? 0 : 7;
  int index = PcColour(colour, fallback);
  // Bold brightens only the eight dim colours: 4 becomes 12, while 12 or -1 stays as it is.
  if (c.attrs.bold && index >= 0 && index < 8) index += 8;
  return index;
}

int VtermScreen::CellBackground(int row, int column) const {
  const VTermScreenCell& c = Cell(row, column).cell;
  const VTermColor& colour = c.attrs.reverse ? c.fg : c.bg;
  int fallback = c.attrs.reverse ? 7 : 0;
  return PcColour(colour, fallback);
}

bool VtermScreen::Blink(int row, int column) const { return Cell(row, column).cell.attrs.blink; }
bool VtermScreen::Bold(int row, int column) const { return Cell(row, column).cell.attrs.bold; }
bool VtermScreen::Reverse(int row, int column) const {
  return Cell(row, column).cell.attrs.reverse;
}

std::uint8_t VtermScreen::CellAttribute(int row, int column) const {
  int fg = CellForeground(row, column);
  int bg = CellBackground(row, column);
  // The background keeps three bits, so a bright 12 lands as 4; foreground 15 on background 1 with
  // blink gives 0x80 | 0x10 | 0x0F = 0x9F.
  return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) |
                                   (Blink(row, column) ? 0x80 : 0));
}

int VtermScreen::CursorRow() const {
  VTermPos pos;
  // libvterm counts from 0; one is added to match the 1-based cell queries.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string VtermScreen::RowText(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) platform::AppendUtf8(out, CellText(row, column));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string VtermScreen::Text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    out += RowText(row);
    out += '\n';
  }
  return out;
}

}  // namespace testsupport
