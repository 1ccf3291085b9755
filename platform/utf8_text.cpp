#include "platform/utf8_text.h"

#include "platform/cp437.h"

namespace platform {

namespace {

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The smallest code point a sequence of this length may carry (longer forms
// of a smaller one are malformed).
char32_t Smallest(int length) { return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000; }

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 128) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string HomeAfterClear(std::string_view text) {
  static constexpr std::string_view kClear = "\x1b[2J";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(kClear, from)) != std::string_view::npos;
       from = at + kClear.size()) {
    out.append(text.substr(from, at + kClear.size() - from));
    out += "\x1b[H";
  }
  return out.append(text.substr(from));
}

std::string ForUnicodeTerminal(std::string_view cp437) { return Cp437ToUtf8(HomeAfterClear(cp437)); }

void Utf8ToCp437::Push(std::string_view bytes, std::string& out) {
  for (char c : bytes) Push(static_cast<std::uint8_t>(c), out);
}

void Utf8ToCp437::Push(std::uint8_t byte, std::string& out) {
  if (remaining_ > 0) {
    if (IsContinuation(byte)) {
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--remaining_ == 0 && codePoint_ >= Smallest(length_) && codePoint_ <= 0x10FFFF) {
        if (auto pc = UnicodeToCp437(codePoint_)) out += static_cast<char>(*pc);
      }
      return;
    }
    remaining_ = 0;  // a broken character: dropped, and this byte starts anew
  }
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    codePoint_ = byte & 0x1F;
    remaining_ = 1;
    length_ = 2;
  } else if ((byte & 0xF0) == 0xE0) {
    codePoint_ = byte & 0x0F;
    remaining_ = 2;
    length_ = 3;
  } else if ((byte & 0xF8) == 0xF0) {
    codePoint_ = byte & 0x07;
    remaining_ = 3;
    length_ = 4;
  }
  // a stray continuation byte or 0xF8 to 0xFF: nothing
}

}  // namespace platform
