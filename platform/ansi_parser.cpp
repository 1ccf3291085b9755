#include "platform/ansi_parser.h"

namespace platform {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;

AnsiEvent ControlEvent(std::uint8_t byte) {
  AnsiEvent event;
  event.kind = AnsiEvent::Kind::kControl;
  event.byte = byte;
  return event;
}

}  // namespace

void AnsiParser::Push(std::string_view bytes, const Sink& sink) {
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kGround: Ground(byte, sink); break;
      case State::kEscape: Escape(byte); break;
      case State::kCsi: Csi(byte, sink); break;
    }
  }
}

// Outside a sequence: ESC starts one, controls act, everything else shows.
void AnsiParser::Ground(std::uint8_t byte, const Sink& sink) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (IsConsoleControl(byte)) {
    sink(ControlEvent(byte));
  } else {
    AnsiEvent glyph;
    glyph.kind = AnsiEvent::Kind::kGlyph;
    glyph.byte = byte;
    sink(glyph);
  }
}

// After ESC: "[" opens a control sequence; anything else is dropped.
void AnsiParser::Escape(std::uint8_t byte) {
  if (byte == '[') {
    StartCsi();
  } else if (byte != kEsc) {
    state_ = State::kGround;
  }
}

void AnsiParser::StartCsi() {
  state_ = State::kCsi;
  pending_ = AnsiEvent{};
  pending_.kind = AnsiEvent::Kind::kCsi;
  pending_.params.fill(-1);
  paramIndex_ = 0;
  malformed_ = false;
}

// Inside ESC [: parameters, marker, intermediates, then the final byte.
void AnsiParser::Csi(std::uint8_t byte, const Sink& sink) {
  if (byte >= '0' && byte <= '9') {
    Digit(byte - '0');
  } else if (byte == ';') {
    Separator();
  } else if (byte >= 0x3C && byte <= 0x3F) {  // < = > ?
    bool atStart = pending_.paramCount == 0 && pending_.privateMarker == 0;
    if (atStart) pending_.privateMarker = static_cast<char>(byte);
    else malformed_ = true;
  } else if (byte == ':' || (byte >= 0x20 && byte <= 0x2F)) {
    malformed_ = true;  // sub-parameters and intermediates: not for a PC console
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    pending_.byte = byte;
    if (!malformed_) sink(pending_);
  } else if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == kCan || byte == kSub || byte >= 0x80) {
    state_ = State::kGround;
  } else if (IsConsoleControl(byte)) {
    sink(ControlEvent(byte));
  }
  // Other controls and DEL inside a sequence are ignored.
}

void AnsiParser::Digit(int digit) {
  if (pending_.paramCount == 0) pending_.paramCount = 1;
  if (paramIndex_ >= AnsiEvent::kMaxParams) return;
  int& value = pending_.params[paramIndex_];
  int next = (value < 0 ? 0 : value) * 10 + digit;
  value = next > kMaxNumber ? kMaxNumber : next;
}

void AnsiParser::Separator() {
  if (pending_.paramCount == 0) pending_.paramCount = 1;  // the first was omitted
  ++paramIndex_;
  if (paramIndex_ < AnsiEvent::kMaxParams) pending_.paramCount = paramIndex_ + 1;
}

}  // namespace platform
