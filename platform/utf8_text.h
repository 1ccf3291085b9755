// A caller on a UTF-8 terminal sees the door's PC characters as their
// Unicode forms, and what he types comes back as PC characters. Control
// codes and ASCII pass as they are, so the ANSI sequences are unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The door's CP437 bytes for a UTF-8 terminal: bytes 128 to 255 as the
// UTF-8 of their glyphs, everything below as it is.
std::string Cp437ToUtf8(std::string_view cp437);

// The door's output with the cursor sent home after each "ESC [2J". The
// door speaks to ANSI-BBS terminals, which home the cursor when they clear
// the screen; terminals of the xterm family leave it where it was, and the
// next text would land in the middle of the cleared screen.
std::string HomeAfterClear(std::string_view text);
// The door's output for a UTF-8 terminal of today: the PC characters as
// UTF-8, the cursor sent home after each clear.
std::string ForUnicodeTerminal(std::string_view cp437);

// UTF-8 typed by the caller, back to CP437. Push-style: bytes in, CP437
// bytes out, a character split across reads completed by the next. A
// character with no PC form, and a malformed sequence, give nothing.
class Utf8ToCp437 {
 public:
  // Feeds one byte; appends the CP437 byte of a completed character.
  void Push(std::uint8_t byte, std::string& out);
  void Push(std::string_view bytes, std::string& out);
  // True while a character is half read.
  bool Pending() const { return remaining_ > 0; }

 private:
  char32_t codePoint_ = 0;
  int remaining_ = 0;  // continuation bytes still to come
  int length_ = 0;     // bytes of the character being read
};

}  // namespace platform
