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
    kControl,  // BEL, BS, LF or CR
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

class AnsiParser {
 public:
  using Sink = std::function<void(const AnsiEvent&)>;
  // Feeds bytes; every complete glyph, control or sequence goes to the sink.
  void Push(std::string_view bytes, const Sink& sink);

 private:
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  AnsiEvent pending_;
};

}  // namespace platform
