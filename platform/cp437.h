// The PC character set (code page 437) and its Unicode forms, for showing PC
// text on a Unicode terminal. Bytes to the caller stay CP437.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode code point of a CP437 byte as a glyph (0 and 32 a blank, 1 to
// 31 and 127 their PC graphics, 128 to 255 the PC letters and line drawing).
char32_t Cp437ToUnicode(std::uint8_t byte);
// Appends the UTF-8 form of a Unicode code point (one to four bytes).
void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-8 of a CP437 glyph.
std::string Cp437GlyphUtf8(std::uint8_t byte);
// The CP437 byte of a typed Unicode character, if any: printable ASCII as
// itself, else one of the PC letters and line drawing 128 to 255. The PC
// graphics of the control codes are not given back: typing one must not send
// a control key.
std::optional<std::uint8_t> UnicodeToCp437(char32_t cp);

}  // namespace platform
