#include "doorkit/display.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

#include "doorkit/sending.h"
#include "platform/screen_model.h"

namespace doorkit {

namespace {

constexpr int kLastColumn = platform::kScreenColumns;
constexpr char kBell = 7;
constexpr char kFormFeed = 12;
constexpr std::uint8_t kBrightWhiteOnBlack = 0x0F;
constexpr std::uint8_t kResetAttribute = 0x07;  // what ESC "[0m" leaves

// The foreground parts of colours 0 to 15, after ESC.
constexpr std::array<const char*, 16> kForegroundParts = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
// The background parts of colours 0 to 7.
constexpr std::array<const char*, 8> kBackgroundParts = {"40m", "44m", "42m", "46m",
                                                         "41m", "45m", "43m", "47m"};

void AppendNumber(std::string& text, int number) {
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  text.append(digits, end);
}

// ESC "[" row ";" column "f": the caller's cursor to the tracked position.
void AppendPosition(std::string& text, const Screen& screen) {
  text += screen.texts.EscText;
  text += '[';
  AppendNumber(text, screen.cursor.CursorRow);
  text += ';';
  AppendNumber(text, screen.cursor.CursorColumn);
  text += 'f';
}

// The table's parts of the colour sequence for (foreground, background),
// after ESC: a foreground outside 0 to 14 is bright white, a background
// outside 1 to 7 black.
struct TableParts {
  const char* foreground;
  const char* background;
  int foregroundColour;
  int backgroundColour;
};

TableParts PartsOf(int foreground, int background) {
  const int fore = (foreground >= 0 && foreground <= 14) ? foreground : 15;
  const int back = (background >= 1 && background <= 7) ? background : 0;
  return {kForegroundParts[fore], kBackgroundParts[back], fore, back};
}

// Removes the first two occurrences of `c` that are still in `visible`.
void RemovePairFromVisible(std::string& visible, char c) {
  for (int i = 0; i < 2; ++i) {
    std::size_t at = visible.find(c);
    if (at == std::string::npos) return;
    visible.erase(at, 1);
  }
}

bool IsPrefix(char c) { return c == '*' || c == '%'; }

// True when `text` holds a double prefix ("%*" or "*%") at `at`.
bool IsDoublePrefix(const std::string& text, std::size_t at) {
  return at + 1 < text.size() && IsPrefix(text[at]) && IsPrefix(text[at + 1]) &&
         text[at] != text[at + 1];
}

// A marked stretch: the positions of its opening and closing code characters.
struct Stretch {
  std::size_t open, close;
};

// The first code character at or after `scan` with a partner after it.
std::optional<Stretch> FindStretch(const std::string& coloured, std::size_t scan) {
  for (std::size_t open = scan; open < coloured.size(); ++open) {
    if (MarkupColour(coloured[open]) < 0) continue;
    const std::size_t close = coloured.find(coloured[open], open + 1);
    if (close != std::string::npos) return Stretch{open, close};
  }
  return std::nullopt;
}

// What the prefixes before a stretch's code character make of it: "*" the
// colour 8 lower, "%" blinking, "*%" and "%*" both; the head is what comes
// before the prefixes.
struct StretchLook {
  int colour;
  bool blinks;
  std::size_t headLength;
};

StretchLook LookOf(const std::string& coloured, std::size_t open) {
  const int colour = MarkupColour(coloured[open]);
  if (open >= 2 && IsDoublePrefix(coloured, open - 2)) return {colour - 8, true, open - 2};
  if (open >= 1 && coloured[open - 1] == '*') return {colour - 8, false, open - 1};
  if (open >= 1 && coloured[open - 1] == '%') return {colour, true, open - 1};
  return {colour, false, open};
}

// The ClearScreen background: 8 to 31 fold onto 0 to 7, 32 and above become 0.
int FoldBackground(int background) {
  if (background >= 32) return 0;
  if (background >= 8) return background % 8;
  return background;
}

}  // namespace

ColourParts ColourSequence(const Screen& screen, int foreground, int background) {
  if (!screen.Flags().ColourAllowed) return {screen.texts.EscText + "[1;37;", "40m"};
  const TableParts parts = PartsOf(foreground, background);
  return {screen.texts.EscText + parts.foreground, parts.background};
}

void ApplyCase(std::string& text, CaseMode caseMode) {
  if (caseMode == CaseMode::kAsGiven) return;
  for (char& c : text) {
    if (caseMode == CaseMode::kCapitals && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    if (caseMode == CaseMode::kSmallLetters && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
}

int MarkupColour(char c) {
  switch (c) {
    case '@': return 11;
    case '^': return 12;
    case '|': return 13;
    case '{': return 14;
    case '}': return 15;
    case '~': return 9;
    case '`': return 10;
    default: return -1;
  }
}

std::string Blinking(std::string coloured, int colour) {
  constexpr std::size_t kPartsLength = 10;  // ESC "[i;3f;4bm"
  if (colour > 7) {
    coloured.insert(0, coloured.substr(0, kPartsLength));
    if (coloured.size() > 12) coloured[12] = '5';
  } else if (coloured.size() > 2) {
    coloured[2] = '5';
  }
  return coloured;
}

std::string RemoveMarkupPrefixes(std::string visible) {
  std::size_t first = visible.find_first_of("*%");
  if (first == std::string::npos) return visible;
  const std::size_t end = visible.size();  // the walk keeps the starting length
  for (std::size_t at = first; at < end; ++at) {
    if (IsDoublePrefix(visible, at) && at + 2 < visible.size() &&
        MarkupColour(visible[at + 2]) >= 0) {
      visible.erase(at, 3);
    }
    if (at + 1 < visible.size() && IsPrefix(visible[at]) &&
        MarkupColour(visible[at + 1]) >= 0) {
      visible.erase(at, 2);
    }
  }
  return visible;
}

void ApplyMarkup(const Screen& screen, std::string& coloured, std::string& visible,
                 int foreground, int background, bool blink) {
  for (std::size_t scan = 0;;) {
    const std::optional<Stretch> found = FindStretch(coloured, scan);
    if (!found) return;
    const Stretch& st = *found;
    const StretchLook look = LookOf(coloured, st.open);
    std::string stretch = ColourSequence(screen, look.colour, background).Joined() +
                          coloured.substr(st.open + 1, st.close - st.open - 1);
    if (look.blinks) stretch = Blinking(stretch, look.colour);
    std::string rest =
        ColourSequence(screen, foreground, background).Joined() + coloured.substr(st.close + 1);
    if (blink) rest = Blinking(rest, foreground);

    const char code = coloured[st.open];
    coloured =
        coloured.substr(0, look.headLength) + kResetSequence + stretch + kResetSequence + rest;
    RemovePairFromVisible(visible, code);
    scan = st.open + 1;
  }
}

int CentredColumn(int visibleLength, int column) {
  if (visibleLength > kLastColumn) return column;
  int spare = kLastColumn - visibleLength;
  return spare > 1 ? spare / 2 : 1;
}

namespace {

// A text's two forms: with its colour sequences, and as it is seen.
struct TextForms {
  std::string coloured;
  std::string visible;
};

TextForms FormsOf(const Screen& screen, const ScreenMessage& r) {
  TextForms forms{.visible = r.text};
  // An empty text only positions the cursor: no colour is sent for nothing.
  if (!r.text.empty()) {
    forms.coloured = ColourSequence(screen, r.foreground, r.background).Joined() + r.text;
    if (r.blink) forms.coloured = Blinking(forms.coloured, r.foreground);
  }
  if (r.colourCodes) {
    forms.visible = RemoveMarkupPrefixes(forms.visible);
    ApplyMarkup(screen, forms.coloured, forms.visible, r.foreground, r.background, r.blink);
  }
  return forms;
}

// The tracked cursor held in the window, and moved to centre the text when asked.
void ClampAndCentre(TrackedCursor& cursor, int visibleLength, bool centred) {
  cursor.CursorRow = std::clamp(cursor.CursorRow, 1, kLastWindowRow);
  cursor.CursorColumn = std::clamp(cursor.CursorColumn, 1, kLastColumn);
  if (centred) cursor.CursorColumn = CentredColumn(visibleLength, cursor.CursorColumn);
}

// One output: to the local console at the tracked position, and to the
// caller (with the bell when asked).
void WriteToBothScreens(const Screen& screen, std::string output, bool beep) {
  // The local screen follows the caller's even while the sysop has the
  // display off, so that it can be saved and given back whole.
  screen.console.screen().MoveCursor(screen.cursor.CursorRow, screen.cursor.CursorColumn);
  // The caller's terminal starts this output in the state the last one's
  // ESC "[0m" left it; the local interpreter starts from the same state,
  // not from the bright white set after each output, or a blinking normal
  // colour (whose sequence has no reset) would turn bright locally.
  if (screen.Flags().AnsiTerminal) screen.console.screen().SetTextAttribute(kResetAttribute);
  screen.console.Write(output);
  if (!screen.Flags().LocalMode) {
    if (beep) output += kBell;
    SendToCaller(screen.caller, output);
  }
}

// True for the common output: a text to an ANSI terminal without blink and
// without markup (no code character in it), whose every byte is a glyph.
bool IsPlainOutput(const Screen& screen, const ScreenMessage& r) {
  return screen.Flags().AnsiTerminal && r.blink == 0 &&
         (r.colourCodes != 1 || std::none_of(r.text.begin(), r.text.end(),
                                             [](char c) { return MarkupColour(c) >= 0; })) &&
         platform::IsPlainText(r.text);
}

// The plain output's bytes, built in one string: the position, the colours
// (none for an empty text, nor where colours are not allowed), the text and
// the reset. Its cells go on the local screen directly, as those bytes put
// them there, rather than by parsing the bytes again: the position, the
// colours from the reset state (ESC "[0;3f;4bm" and ESC "[1;3f;4bm" both
// give the table's colours), the glyphs, and the attribute the reset
// leaves. The markup and blink forms, and a text with control bytes, are
// parsed (WriteToBothScreens). The visible length.
int ShowPlain(const Screen& screen, const ScreenMessage& r) {
  ClampAndCentre(screen.cursor, static_cast<int>(r.text.size()), r.centred == 1);
  const bool coloured = screen.Flags().ColourAllowed && !r.text.empty();
  const TableParts parts = PartsOf(r.foreground, r.background);
  std::string output;
  output.reserve(r.text.size() + 32);
  AppendPosition(output, screen);
  if (coloured) (output += screen.texts.EscText).append(parts.foreground).append(parts.background);
  output += r.text;
  output += kResetSequence;
  platform::ScreenModel& local = screen.console.screen();
  local.MoveCursor(screen.cursor.CursorRow, screen.cursor.CursorColumn);
  local.SetTextAttribute(coloured ? platform::Attribute(parts.foregroundColour,
                                                        parts.backgroundColour)
                                  : kResetAttribute);
  local.PutText(r.text);
  local.SetTextAttribute(kResetAttribute);
  screen.console.Refresh();
  if (!screen.Flags().LocalMode) {
    if (r.beep != 0) output += kBell;
    SendToCaller(screen.caller, output);
  }
  return static_cast<int>(r.text.size());
}

// Any other output: its two forms built by the markup and blink rules, the
// bytes parsed into the local screen. The visible length.
int ShowFormed(const Screen& screen, const ScreenMessage& r) {
  const TextForms forms = FormsOf(screen, r);
  ClampAndCentre(screen.cursor, static_cast<int>(forms.visible.size()), r.centred == 1);
  std::string output = forms.visible;
  if (screen.Flags().AnsiTerminal) {
    const std::string& text = screen.Flags().ColourAllowed ? forms.coloured : forms.visible;
    output.clear();
    AppendPosition(output, screen);
    output += text;
    output += kResetSequence;
  }
  WriteToBothScreens(screen, std::move(output), r.beep != 0);
  return static_cast<int>(forms.visible.size());
}

}  // namespace

void ShowText(const Screen& screen, ScreenMessage&& request) { ShowText(screen, request); }

void ShowText(const Screen& screen, ScreenMessage& request) {
  const ScreenMessage& r = request;
  ApplyCase(request.text, r.caseMode);
  if (r.row != 0) screen.cursor.CursorRow = r.row;
  if (r.column != 0) screen.cursor.CursorColumn = r.column;
  const int visibleLength = IsPlainOutput(screen, r) ? ShowPlain(screen, r) : ShowFormed(screen, r);
  screen.cursor.CursorColumn = std::min(screen.cursor.CursorColumn + visibleLength, kLastColumn);
  if (r.lineFeeds != 0) NewLines(screen, 1);
  screen.console.screen().SetTextAttribute(kBrightWhiteOnBlack);
}

void NewLines(const Screen& screen, int count) {
  if (count < 1) return;
  std::string toCaller;
  for (int i = 0; i < count; ++i) {
    toCaller += screen.texts.LineEnd;
    screen.console.screen().LineEnd();
    ++screen.cursor.CursorRow;
    if (screen.cursor.CursorRow > kLastWindowRow) {
      // The caller's screen gets one more line end past the window's last
      // row.
      toCaller += screen.texts.LineEnd;
      screen.cursor.CursorRow = kLastWindowRow;
    }
  }
  screen.cursor.CursorColumn = 1;
  screen.console.Refresh();
  SendToCaller(screen.caller, toCaller);
}

void ClearScreen(const Screen& screen, int background) {
  screen.cursor.CursorRow = 1;
  screen.cursor.CursorColumn = 1;
  const std::string clear =
      ColourSequence(screen, kBrightWhite, FoldBackground(background)).Joined() +
      screen.texts.EscText + "[2J";
  // The local screen first, as every output does: a caller's line that
  // takes nothing holds the door at the send, not the sysop's screen.
  screen.console.screen().MoveCursor(1, 1);
  if (screen.Flags().AnsiTerminal) {
    screen.console.Write(clear + screen.texts.LineEnd);
  } else {
    screen.console.screen().ClearWindow();
    screen.console.Refresh();
  }
  screen.statusBar.Redraw();
  SendToCaller(screen.caller, screen.Flags().AnsiTerminal ? clear : std::string(1, kFormFeed));
}

void CLREOL(const Screen& screen, int row, int column, int background) {
  if (row < 1 || row > kLastWindowRow || column < 1 || column > kLastColumn) return;
  const std::string clear =
      ColourSequence(screen, kBrightWhite, background).Joined() + screen.texts.EscText + "[0K";
  // No line end after it: on the window's last row it would scroll the
  // local screen away from the caller's.
  screen.console.screen().MoveCursor(row, column);
  screen.console.Write(clear);
  if (!screen.Flags().LocalMode) {
    ShowText(screen, {.foreground = kBlack, .row = row, .column = column});
    SendToCaller(screen.caller, clear);
  }
  ShowText(
      screen,
      {.foreground = kBlack, .row = screen.cursor.CursorRow, .column = screen.cursor.CursorColumn});
  screen.console.screen().MoveCursor(screen.cursor.CursorRow, screen.cursor.CursorColumn);
  screen.console.Refresh();
}

}  // namespace doorkit
