// A push-style parser for the ANSI sequences a door writes: bytes in, events
// out, no I/O. A sequence split across writes is finished by the next write.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

struct AnsiEvent {
  enum class Kind {
    kGlyph,    // a byte to show
    kControl,  // BEL, BS, TAB, LF or CR
    kCsi,      // ESC [ params final
  };
  Kind kind = Kind::kGlyph;
  std::uint8_t byte = 0;  // the glyph, the control, or the final byte of a CSI
  static constexpr int kMaxParams = 16;
  std::array<int, kMaxParams> params{};  // -1 for an omitted parameter
  int paramCount = 0;
  char privateMarker = 0;  // '?' or '=' when present
  // The parameter i, or fallback when missing or omitted.
  int Param(int i, int fallback) const {
    return i < paramCount && params[i] >= 0 ? params[i] : fallback;
  }
};

// Bytes other than ESC and the four controls are glyphs. ESC followed by
// anything but "[" is dropped with that byte. Inside ESC [ the controls still
// act (as on a VT terminal); CAN or SUB abandon the sequence, ESC starts a new
// one, and a byte of 128 or more abandons it and is dropped. Sequences with
// intermediate bytes or a misplaced marker are read to their end and dropped.
// Numbers are capped at kMaxNumber and parameters past kMaxParams ignored.
class AnsiParser {
 public:
  using Sink = std::function<void(const AnsiEvent&)>;
  static constexpr int kMaxNumber = 9999;
  // Feeds bytes; every complete glyph, control or sequence goes to the sink.
  void Push(std::string_view bytes, const Sink& sink);

 private:
  enum class State { kGround, kEscape, kCsi };
  void Ground(std::uint8_t byte, const Sink& sink);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte, const Sink& sink);
  void StartCsi();
  void Digit(int digit);    // extends the current parameter
  void Separator();         // ';' starts the next parameter
  State state_ = State::kGround;
  AnsiEvent pending_;
  int paramIndex_ = 0;      // parameter being read; may pass kMaxParams
  bool malformed_ = false;  // the sequence under way will be dropped
};

// True for the controls the console acts on: BEL, BS, TAB, LF and CR.
constexpr bool IsConsoleControl(std::uint8_t byte) {
  return byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 13;
}

}  // namespace platform
