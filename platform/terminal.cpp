#include "platform/terminal.h"

// Curses' functions, not its macros: each call goes through the library
// loaded when the first terminal is taken over.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/signals.h"
#include "platform/loaded_library.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The curses functions and variables the terminal uses, found in the curses
// library (and the terminfo library it needs) once it is loaded: a door
// that never has a sysop's terminal never loads them.
#define QL_CURSES_NAMES(X)                                                                   \
  X(newterm) X(set_term) X(endwin) X(delscreen) X(tigetstr) X(tiparm) X(resizeterm)         \
  X(clearok) X(wmove) X(wnoutrefresh) X(doupdate) X(refresh) X(raw) X(noecho) X(nonl)       \
  X(typeahead) X(leaveok) X(scrollok) X(has_colors) X(start_color) X(init_pair)            \
  X(def_prog_mode) X(reset_prog_mode) X(setcchar) X(mvwadd_wch) X(curs_set) X(beep)        \
  X(LINES) X(COLS) X(COLORS) X(COLOR_PAIRS) X(stdscr) X(curscr)

QL_LOADED_TABLE(Curses, QL_CURSES_NAMES)

// The curses library, loaded the first time it is asked for; nothing when
// it cannot be (the reason in `why`).
const Curses* LoadCurses(std::string& why) {
  static std::string reason;
  static const std::optional<Curses> curses =
      LoadTable<Curses>(QL_NCURSESW_LIBRARY, FindAll, reason);
  why = reason;
  return curses ? &*curses : nullptr;
}

// The loaded curses: asked for only once a terminal is taken over, which
// needs it loaded.
const Curses& curses() {
  std::string unused;
  return *LoadCurses(unused);
}

// PC colour order (blue first) to the terminal's (red first).
int TerminalColour(int pc) {
  return OtherColourOrder(pc) + (pc & 8);
}

// Curses draws wide characters only under a UTF-8 character type.
void EnsureUtf8CharacterType() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Keys as bytes the moment they are typed: no line editing, no echo, no
// signal keys, no XON/XOFF, CR not turned into LF.
void MakeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &tio);
}

// The terminal's "set cursor style" capability (DECSCUSR), if it has one.
const char* CursorStyleCapability(const char* name) {
  const Curses& c = curses();
  char* cap = c.tigetstr(const_cast<char*>(name));
  return cap == nullptr || cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
}

// With 8 colours there are only 64 pairs and pair 0 is the terminal's own
// white on black; black on black takes the number white on black would have.
short EightColourPair(int fg, int bg) {
  int pair = (fg & 7) * 8 + bg;
  if (pair == 7 * 8) return 0;
  if (pair == 0) return 7 * 8;
  return static_cast<short>(pair);
}

}  // namespace

struct Terminal::State {
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  int inFd = -1;
  termios savedInput{};
  bool haveSavedInput = false;
  KeyDecoder decoder;
  SteadyClock::time_point lastByte{};
  SavedScreen shown{};
  bool redrawAll = true;
  bool suspended = false;
  bool hungUp = false;  // the terminal went away: nothing more to wait for
  int colourMode = 0;  // 16, 8 or 0 (no colour)
  int cursorVisibility = -1;  // last curs_set value
  int cursorStyle = -1;  // last DECSCUSR style sent
  std::string closingText;  // written after curses has ended
  int drawnRows = 0, drawnColumns = 0;  // the terminal's size as last drawn for
  int cursorRow = 1, cursorColumn = 1;  // where the cursor was last put
  int resizesSeen = 0;  // resize signals counted when the size was last looked at
};

Terminal::Terminal() : state_(std::make_unique<State>()) {}

namespace {

// True when the current curses terminal can put the cursor anywhere.
bool CanAddressCursor() {
  const Curses& c = curses();
  const char* move = c.tigetstr(const_cast<char*>("cup"));
  return move != nullptr && move != reinterpret_cast<char*>(-1);
}

}  // namespace

// Curses on the terminal, of the given type or $TERM's. A $TERM that is
// unset, unknown or cannot move the cursor ("dumb") would leave a session
// nobody can see or play: the ANSI description is taken instead, and VT100
// after it. When none works the sysop is told on standard error.
SCREEN* Terminal::NewScreen(const char* type, FILE* out, FILE* in) {
  const Curses& c = curses();
  if (type != nullptr) return c.newterm(type, out, in);
  for (const char* candidate : {static_cast<const char*>(nullptr), "ansi", "vt100"}) {
    const char* wanted = candidate ? candidate : std::getenv("TERM");
    if (wanted == nullptr || *wanted == '\0') continue;
    SCREEN* screen = c.newterm(wanted, out, in);
    if (screen == nullptr) continue;
    c.set_term(screen);
    if (CanAddressCursor()) return screen;
    c.endwin();
    c.delscreen(screen);
  }
  std::fputs("qlexor: no terminal description works for this terminal (TERM): "
             "running without a local display\n", stderr);
  return nullptr;
}

bool Terminal::FollowSize() {
  const Curses& c = curses();
  State& s = *state_;
  winsize size{};
  if (ioctl(fileno(s.out), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  if (size.ws_row == s.drawnRows && size.ws_col == s.drawnColumns) return false;
  c.set_term(s.screen);
  c.resizeterm(size.ws_row, size.ws_col);
  s.drawnRows = size.ws_row;
  s.drawnColumns = size.ws_col;
  s.redrawAll = true;
  c.clearok(*c.curscr, TRUE);
  return true;
}

// Everything drawn last, again, after the terminal changed its size.
void Terminal::RepaintShown() {
  const Curses& c = curses();
  State& s = *state_;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      DrawCell(row, column, s.shown[(row - 1) * kScreenColumns + (column - 1)]);
    }
  }
  s.redrawAll = false;
  c.wmove(*c.stdscr, std::min(s.cursorRow, *c.LINES) - 1,
          std::min(s.cursorColumn, *c.COLS) - 1);
  c.wnoutrefresh(*c.stdscr);
  c.doupdate();
}

std::unique_ptr<Terminal> Terminal::OpenStandard() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return OpenOn(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

std::unique_ptr<Terminal> Terminal::OpenOn(int inFd, int outFd, const char* type) {
  std::string why;
  if (LoadCurses(why) == nullptr) {
    std::fprintf(stderr, "qlexor: %s: running without a local display\n", why.c_str());
    return nullptr;
  }
  const Curses& c = curses();
  EnsureUtf8CharacterType();
  std::unique_ptr<Terminal> terminal(new Terminal());
  State& s = *terminal->state_;
  s.inFd = inFd;
  s.haveSavedInput = tcgetattr(inFd, &s.savedInput) == 0;
  int in = dup(inFd), out = dup(outFd);
  s.in = in >= 0 ? fdopen(in, "r") : nullptr;
  s.out = out >= 0 ? fdopen(out, "w") : nullptr;
  if (s.in == nullptr || s.out == nullptr) {
    if (s.in != nullptr) fclose(s.in); else if (in >= 0) close(in);
    if (s.out != nullptr) fclose(s.out); else if (out >= 0) close(out);
    s.in = s.out = nullptr;
    return nullptr;
  }
  s.screen = NewScreen(type, s.out, s.in);
  if (s.screen == nullptr) return nullptr;  // the destructor closes the files
  c.set_term(s.screen);
  s.drawnRows = *c.LINES;
  s.drawnColumns = *c.COLS;
  c.raw();
  c.noecho();
  c.nonl();
  c.typeahead(-1);  // never cut a redraw short because keys are waiting
  c.leaveok(*c.stdscr, FALSE);
  c.scrollok(*c.stdscr, FALSE);
  if (c.has_colors() && c.start_color() == OK) {
    if (*c.COLORS >= 16 && *c.COLOR_PAIRS > 128) s.colourMode = 16;
    else if (*c.COLORS >= 8 && *c.COLOR_PAIRS >= 64) s.colourMode = 8;
  }
  for (int fg = 0; fg < 16 && s.colourMode == 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      c.init_pair(static_cast<short>(1 + fg * 8 + bg), TerminalColour(fg), TerminalColour(bg));
    }
  }
  for (int fg = 0; fg < 8 && s.colourMode == 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      short pair = EightColourPair(fg, bg);
      if (pair != 0) c.init_pair(pair, TerminalColour(fg), TerminalColour(bg));
    }
  }
  MakeRaw(inFd);
  c.def_prog_mode();
  // A new size wakes the door's wait, which then reads the keys (and so
  // paints the terminal again) at once.
  InstallResizeHandler();
  s.resizesSeen = ResizeSignalCount();
  return terminal;
}

Terminal::~Terminal() {
  State& s = *state_;
  if (s.screen != nullptr) {
    const Curses& c = curses();
    c.set_term(s.screen);
    if (!s.suspended) {
      c.endwin();
      WriteControl(CursorStyleCapability("Se"));
    }
    c.delscreen(s.screen);
  }
  if (s.out != nullptr && !s.closingText.empty()) {
    fputs(s.closingText.c_str(), s.out);
    fflush(s.out);
  }
  if (s.haveSavedInput) tcsetattr(s.inFd, TCSANOW, &s.savedInput);
  if (s.in != nullptr) fclose(s.in);
  if (s.out != nullptr) fclose(s.out);
}

bool Terminal::HasSixteenColours() const { return state_->colourMode == 16; }

void Terminal::SetClosingText(std::string text) { state_->closingText = std::move(text); }

void Terminal::Present(const ScreenModel& screen) {
  const Curses& c = curses();
  State& s = *state_;
  if (s.suspended) return;
  FollowSize();
  c.set_term(s.screen);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell cell = screen.At(row, column);
      Cell& shown = s.shown[(row - 1) * kScreenColumns + (column - 1)];
      if (s.redrawAll || shown != cell) DrawCell(row, column, cell);
      shown = cell;
    }
  }
  s.redrawAll = false;
  ShowCursor(screen);
  c.wnoutrefresh(*c.stdscr);
  c.doupdate();
  SetCursorStyle(screen);
}

// The cursor's style where the terminal can set it (a blinking underline for
// the normal cursor, a blinking block for insert mode). Curses has no call for
// it, so the sequence goes out after curses has written everything.
void Terminal::SetCursorStyle(const ScreenModel& screen) {
  const Curses& c = curses();
  State& s = *state_;
  int style = screen.CursorEnd() - screen.CursorStart() >= 2 ? 1 : 3;
  const char* setStyle = CursorStyleCapability("Ss");
  if (!screen.CursorVisible() || style == s.cursorStyle || setStyle == nullptr) return;
  WriteControl(c.tiparm(setStyle, style));
  s.cursorStyle = style;
}

void Terminal::WriteControl(const char* sequence) {
  if (sequence == nullptr) return;
  std::fflush(state_->out);
  std::string_view rest(sequence);
  while (!rest.empty()) {
    ssize_t n = write(fileno(state_->out), rest.data(), rest.size());
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

// One cell in its colours; cells beyond a small terminal are left out.
void Terminal::DrawCell(int row, int column, Cell cell) {
  const Curses& c = curses();
  if (row > *c.LINES || column > *c.COLS) return;
  const State& s = *state_;
  int fg = Foreground(cell.attr), bg = Background(cell.attr);
  attr_t attrs = Blinking(cell.attr) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (s.colourMode == 16) {
    pair = static_cast<short>(1 + fg * 8 + bg);
  } else if (s.colourMode == 8) {
    if (fg & 8) attrs |= A_BOLD;
    pair = EightColourPair(fg, bg);
  } else {
    if (fg & 8) attrs |= A_BOLD;
    if (bg != 0) attrs |= A_REVERSE;
  }
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
  cchar_t glyph;
  c.setcchar(&glyph, text, attrs, pair, nullptr);
  c.mvwadd_wch(*c.stdscr, row - 1, column - 1, &glyph);  // ERR in the last cell is harmless
}

// The cursor where the model has it: hidden, a line (scan lines 6-7) or a
// taller block (4-7, insert mode).
void Terminal::ShowCursor(const ScreenModel& screen) {
  const Curses& c = curses();
  State& s = *state_;
  bool tall = screen.CursorEnd() - screen.CursorStart() >= 2;
  int visibility = !screen.CursorVisible() ? 0 : tall ? 2 : 1;
  if (visibility != s.cursorVisibility) {
    c.curs_set(visibility);
    s.cursorVisibility = visibility;
  }
  s.cursorRow = screen.CursorRow();
  s.cursorColumn = screen.CursorColumn();
  int row = std::min(screen.CursorRow(), *c.LINES);
  int column = std::min(screen.CursorColumn(), *c.COLS);
  c.wmove(*c.stdscr, row - 1, column - 1);
}

void Terminal::Beep() {
  const Curses& c = curses();
  if (state_->suspended) return;
  c.set_term(state_->screen);
  c.beep();
}

// Reads what is waiting without blocking. A terminal that hung up is noted,
// so that no wait keeps waking up on its descriptor.
void Terminal::ReadWaitingBytes() {
  State& s = *state_;
  while (!s.hungUp) {
    pollfd ready{s.inFd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return;
    if (!(ready.revents & POLLIN)) {
      s.hungUp = (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      return;
    }
    unsigned char buffer[256];
    ssize_t n = read(s.inFd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) s.hungUp = true;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) s.decoder.Push(buffer[i]);
    s.lastByte = SteadyClock::now();
  }
}

std::optional<PcKey> Terminal::ReadKey() {
  State& s = *state_;
  if (s.suspended) return std::nullopt;
  // A terminal that changed its size since the keys were last read is
  // painted again at once.
  if (s.resizesSeen != ResizeSignalCount()) {
    s.resizesSeen = ResizeSignalCount();
    if (FollowSize()) RepaintShown();
  }
  ReadWaitingBytes();
  s.decoder.Timeout(SteadyClock::now() - s.lastByte);
  return s.decoder.Next();
}

int Terminal::WaitHandle() const {
  return state_->suspended || state_->hungUp ? -1 : state_->inFd;
}

std::optional<std::chrono::milliseconds> Terminal::PendingTimeout() const {
  const State& s = *state_;
  return s.decoder.TimeLeft(SteadyClock::now() - s.lastByte);
}

bool Terminal::LookDue() const {
  return state_->resizesSeen != ResizeSignalCount() || PendingTimeout().has_value();
}

void Terminal::Suspend() {
  const Curses& c = curses();
  State& s = *state_;
  if (s.suspended) return;
  c.set_term(s.screen);
  c.endwin();
  WriteControl(CursorStyleCapability("Se"));
  if (s.haveSavedInput) tcsetattr(s.inFd, TCSANOW, &s.savedInput);
  s.suspended = true;
}

void Terminal::Resume() {
  const Curses& c = curses();
  State& s = *state_;
  if (!s.suspended) return;
  c.set_term(s.screen);
  s.suspended = false;
  c.reset_prog_mode();
  MakeRaw(s.inFd);
  s.redrawAll = true;
  s.cursorVisibility = -1;
  s.cursorStyle = -1;
  c.clearok(*c.curscr, TRUE);
  c.refresh();
}

}  // namespace platform
