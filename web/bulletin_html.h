// A bulletin as a web page shows it: the bytes a caller's terminal is sent
// (PC characters, ANSI colour sequences, CR LF line ends) turned into the
// text of an HTML <pre> block, each character its Unicode form and each
// colour a CSS class. Bytes in, text out: no I/O.
//
// Whatever the bytes hold, the text is safe inside an HTML element: "<",
// ">", "&" and quotes are escaped, every control code is shown as its PC
// glyph or dropped, and every escape sequence is read and dropped, never
// passed on; only the colours of SGR sequences take effect.
#pragma once

#include <string>
#include <string_view>

namespace web {

// The classes BulletinHtml gives the text: "f0" to "f15" for the
// foreground, "b0" to "b7" for the background, in the terminal's colour
// numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white; 8 to 15 their bright forms, which bold gives). Text in the
// terminal's default colours (7 on 0) has no class.
std::string BulletinHtml(std::string_view bytes);

// The style sheet rules of those classes: the colours of the PC's text
// screen.
std::string BulletinColourRules();

}  // namespace web
