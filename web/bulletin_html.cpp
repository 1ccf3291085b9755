#include "web/bulletin_html.h"

#include "platform/ansi_parser.h"
#include "platform/cp437.h"

namespace web {
namespace {

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
constexpr int kBright = 8;

// The PC's text screen: the terminal's colour numbers 0 to 15.
constexpr const char* kPalette[16] = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

// What the SGR sequences have set so far.
struct Attributes {
  int foreground = kDefaultForeground;
  int background = kDefaultBackground;
  bool bold = false;
  bool reverse = false;
};

// The colours a cell shows, as the terminal draws them: bold brightens
// the foreground, reverse swaps the two.
struct Shown {
  int foreground = kDefaultForeground;
  int background = kDefaultBackground;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownColours(const Attributes& a) {
  const int foreground = a.reverse ? a.background : a.foreground;
  const int background = a.reverse ? a.foreground : a.background;
  return {foreground + (a.bold ? kBright : 0), background};
}

// One SGR parameter; the others (blink, underline, 256 colours) change
// nothing a bulletin shows.
void ApplySgr(Attributes& a, int parameter) {
  if (parameter == 0) a = {};
  if (parameter == 1) a.bold = true;
  if (parameter == 22) a.bold = false;
  if (parameter == 7) a.reverse = true;
  if (parameter == 27) a.reverse = false;
  if (parameter >= 30 && parameter <= 37) a.foreground = parameter - 30;
  if (parameter == 39) a.foreground = kDefaultForeground;
  if (parameter >= 40 && parameter <= 47) a.background = parameter - 40;
  if (parameter == 49) a.background = kDefaultBackground;
}

std::string ClassesOf(const Shown& shown) {
  std::string classes;
  if (shown.foreground != kDefaultForeground) classes = "f" + std::to_string(shown.foreground);
  if (shown.background != kDefaultBackground) {
    classes += (classes.empty() ? "b" : " b") + std::to_string(shown.background);
  }
  return classes;
}

// A character as HTML text: the markup characters escaped.
void AppendEscaped(std::string& out, char32_t codePoint) {
  switch (codePoint) {
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'&': out += "&amp;"; break;
    case U'"': out += "&quot;"; break;
    case U'\'': out += "&#39;"; break;
    default: platform::AppendUtf8(out, codePoint);
  }
}

// The text of the block, line by line, each run of one colour in its span
// (a span never crosses a line end).
class HtmlText {
 public:
  void Take(const platform::AnsiEvent& event) {
    switch (event.kind) {
      case platform::AnsiEvent::Kind::kGlyph: Glyph(event.byte); break;
      case platform::AnsiEvent::Kind::kControl: Control(event.byte); break;
      case platform::AnsiEvent::Kind::kCsi: Sequence(event); break;
    }
  }
  std::string Finish() {
    CloseSpan();
    return std::move(out_);
  }

 private:
  void Glyph(std::uint8_t byte) {
    const Shown shown = ShownColours(attributes_);
    if (!open_ || !(shown == spanColours_)) OpenSpan(shown);
    AppendEscaped(out_, platform::Cp437ToUnicode(byte));
  }
  // A line end ends the line; a tab is a blank; CR, BS and BEL show nothing.
  void Control(std::uint8_t byte) {
    if (byte == '\n') LineEnd();
    if (byte == '\t') Glyph(' ');
  }
  void LineEnd() {
    CloseSpan();
    out_ += '\n';
  }
  // Only the colours are taken from a sequence: a bulletin moves no cursor.
  void Sequence(const platform::AnsiEvent& event) {
    if (event.byte != 'm' || event.privateMarker != 0) return;
    if (event.paramCount == 0) ApplySgr(attributes_, 0);
    for (int i = 0; i < event.paramCount && i < platform::AnsiEvent::kMaxParams; ++i) {
      ApplySgr(attributes_, event.Param(i, 0));
    }
  }
  void OpenSpan(const Shown& shown) {
    CloseSpan();
    const std::string classes = ClassesOf(shown);
    if (!classes.empty()) out_ += "<span class=\"" + classes + "\">";
    open_ = true;
    spanClasses_ = !classes.empty();
    spanColours_ = shown;
  }
  void CloseSpan() {
    if (open_ && spanClasses_) out_ += "</span>";
    open_ = false;
  }

  std::string out_;
  Attributes attributes_;
  bool open_ = false;         // a run of text has begun
  bool spanClasses_ = false;  // and it has a span of its own
  Shown spanColours_;
};

}  // namespace

std::string BulletinHtml(std::string_view bytes) {
  platform::AnsiParser parser;
  HtmlText text;
  parser.Push(bytes, [&](const platform::AnsiEvent& event) { text.Take(event); });
  return text.Finish();
}

std::string BulletinColourRules() {
  std::string rules;
  for (int colour = 0; colour < 16; ++colour) {
    rules += ".f" + std::to_string(colour) + "{color:" + kPalette[colour] + "}\n";
  }
  for (int colour = 0; colour < 8; ++colour) {
    rules += ".b" + std::to_string(colour) + "{background-color:" + kPalette[colour] + "}\n";
  }
  return rules;
}

}  // namespace web
