#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 24;  // longer ones are not keys

// Modifier bits of an xterm modifier parameter (the parameter minus 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

bool IsFinal(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// The parameters of a sequence body ("1;5" of ESC [ 1 ; 5 H); an omitted one is 0.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// The modifier bits of an xterm modifier parameter (1 or none: no modifier).
int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// Function key n (1 to 12) with its modifiers, as the PC keyboard gives it.
PcKey FunctionKey(int n, int mods) {
  if (n <= 10) {
    if (mods & kCtrl) return PcKey::Extended(static_cast<std::uint8_t>(94 + n - 1));
    if (mods & kAlt) return PcKey::Extended(static_cast<std::uint8_t>(104 + n - 1));
    if (mods & kShift) return PcKey::Extended(static_cast<std::uint8_t>(84 + n - 1));
    return PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + n - 1));
  }
  int twelve = n - 11;  // F11 0, F12 1
  if (mods & kCtrl) return PcKey::Extended(static_cast<std::uint8_t>(137 + twelve));
  if (mods & kAlt) return PcKey::Extended(static_cast<std::uint8_t>(139 + twelve));
  if (mods & kShift) return PcKey::Extended(static_cast<std::uint8_t>(135 + twelve));
  return PcKey::Extended(static_cast<std::uint8_t>(133 + twelve));
}

// A cursor or editing key; with Ctrl its PC Ctrl code, other modifiers
// give the plain key.
PcKey NavigationKey(std::uint8_t key, int mods) {
  struct Pair {
    std::uint8_t plain, ctrl;
  };
  static constexpr Pair kCtrlForms[] = {
      {scan::kHome, scan::kCtrlHome}, {scan::kUp, 141},   {scan::kPgUp, 132},
      {scan::kLeft, 115},             {scan::kRight, 116}, {scan::kEnd, scan::kCtrlEnd},
      {scan::kDown, 145},             {scan::kPgDn, 118}, {scan::kIns, 146},
      {scan::kDel, 147},
  };
  if (mods & kCtrl) {
    for (const Pair& p : kCtrlForms) {
      if (p.plain == key) return PcKey::Extended(p.ctrl);
    }
  }
  return PcKey::Extended(key);
}

// The scan code of a cursor key by its final letter (ESC [ A, ESC O H, ...).
std::optional<std::uint8_t> CursorScan(char final) {
  switch (final) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    default: return std::nullopt;
  }
}

// The PC Alt key code of a letter or digit.
std::optional<std::uint8_t> AltScan(std::uint8_t c) {
  static constexpr std::uint8_t kLetters[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a - m
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n - z
  };
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return std::uint8_t{129};
  return std::nullopt;
}

// The keypad in application mode (ESC O p ... ESC O y, ESC O M, ...).
std::optional<std::uint8_t> KeypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'M': return kEnter;
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::Push(std::uint8_t byte) {
  if (!utf8_.empty()) {
    Utf8Byte(byte);
    return;
  }
  if (seq_.empty()) {
    if (byte == kEsc) seq_.assign(1, static_cast<char>(kEsc));
    else Character(byte);
    return;
  }
  if (seq_.size() == 1 && byte == kEsc) {
    Emit(PcKey::Char(kEscape));  // ESC pressed twice: the first is a key
    return;
  }
  seq_ += static_cast<char>(byte);
  switch (SequenceProgress(seq_)) {
    case Progress::kMore:
      return;
    case Progress::kDone:
      Finish();
      seq_.clear();
      return;
    case Progress::kBroken:
      // Not a key sequence: drop what came so far, read the byte afresh.
      seq_.clear();
      Push(byte);
      return;
  }
}

KeyDecoder::Progress KeyDecoder::SequenceProgress(const std::string& seq) {
  auto last = static_cast<std::uint8_t>(seq.back());
  if (seq.size() > kLongestSequence) return Progress::kBroken;
  auto introducer = static_cast<std::uint8_t>(seq[1]);
  if (seq.size() == 2) {
    if (introducer == '[' || introducer == 'O') return Progress::kMore;
    return introducer >= 0x80 ? Progress::kBroken : Progress::kDone;
  }
  if (introducer == '[' && seq[2] == '[') {  // the Linux console's F1 - F5
    if (seq.size() == 3) return Progress::kMore;
    return IsFinal(last) ? Progress::kDone : Progress::kBroken;
  }
  if (introducer == 'O') {  // ESC O, an optional modifier digit, a final
    if (last >= '0' && last <= '9') return Progress::kMore;
    return IsFinal(last) ? Progress::kDone : Progress::kBroken;
  }
  // ESC [ parameters, then a final byte; rxvt ends shifted keys with "$".
  if (IsFinal(last) || last == '$') return Progress::kDone;
  if (last >= 0x20 && last <= 0x3F) return Progress::kMore;
  return Progress::kBroken;
}

// A byte outside any sequence: the key of that character.
void KeyDecoder::Character(std::uint8_t byte) {
  if (byte == 0x7F || byte == 0x08) {
    Emit(PcKey::Char(kBackspace));
  } else if (byte == '\r' || byte == '\n') {
    Emit(PcKey::Char(kEnter));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  } else if (byte != 0 && byte < 0x80) {
    Emit(PcKey::Char(byte));  // NUL (Ctrl-Space) would read as an extended key
  }
  // Other bytes of 128 and above cannot start a UTF-8 character: dropped.
}

void KeyDecoder::Utf8Byte(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    utf8_.clear();  // an unfinished character: dropped
    Push(byte);
    return;
  }
  utf8_ += static_cast<char>(byte);
  if (utf8_.size() < utf8Length_) return;
  auto lead = static_cast<std::uint8_t>(utf8_[0]);
  char32_t cp = lead & (utf8Length_ == 2 ? 0x1F : utf8Length_ == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < utf8_.size(); ++i) cp = (cp << 6) | (utf8_[i] & 0x3F);
  utf8_.clear();
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[utf8Length_]) return;  // an overlong form: not a character
  if (auto byteForm = UnicodeToCp437(cp)) Emit(PcKey::Char(*byteForm));
}

void KeyDecoder::Flush() {
  if (seq_.size() == 1) Emit(PcKey::Char(kEscape));
  seq_.clear();
  utf8_.clear();
}

void KeyDecoder::Timeout(std::chrono::nanoseconds sinceLastByte) {
  if (Pending() && sinceLastByte >= kEscapeDelay) Flush();
}

std::optional<std::chrono::milliseconds> KeyDecoder::TimeLeft(
    std::chrono::nanoseconds sinceLastByte) const {
  if (!Pending()) return std::nullopt;
  if (sinceLastByte >= kEscapeDelay) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(kEscapeDelay - sinceLastByte);
}

bool KeyDecoder::Pending() const { return !seq_.empty() || !utf8_.empty(); }

std::optional<PcKey> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Emit(PcKey key) { keys_.push_back(key); }

void KeyDecoder::Finish() {
  if (seq_[1] == '[') {
    FinishCsi(seq_.substr(2));
  } else if (seq_[1] == 'O') {
    FinishSs3(seq_.substr(2));
  } else {
    FinishAlt(static_cast<std::uint8_t>(seq_[1]));
  }
}

void KeyDecoder::FinishCsi(const std::string& body) {
  char final = body.back();
  if (body.size() == 2 && body[0] == '[') {  // ESC [ [ A .. E
    if (final >= 'A' && final <= 'E') Emit(FunctionKey(final - 'A' + 1, 0));
    return;
  }
  std::vector<int> numbers = Numbers(body.substr(0, body.size() - 1));
  int mods = numbers.size() > 1 ? ModifierBits(numbers[1]) : 0;
  if (auto cursor = CursorScan(final)) {
    Emit(NavigationKey(*cursor, mods));
  } else if (final >= 'P' && final <= 'S') {
    Emit(FunctionKey(final - 'P' + 1, mods));
  } else if (final == 'Z') {
    Emit(PcKey::Extended(15));  // Shift-Tab
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^') mods |= kCtrl;
    if (final == '$') mods |= kShift;
    if (final == '@') mods |= kCtrl | kShift;
    switch (numbers[0]) {
      case 1: case 7: Emit(NavigationKey(scan::kHome, mods)); break;
      case 2: Emit(NavigationKey(scan::kIns, mods)); break;
      case 3: Emit(NavigationKey(scan::kDel, mods)); break;
      case 4: case 8: Emit(NavigationKey(scan::kEnd, mods)); break;
      case 5: Emit(NavigationKey(scan::kPgUp, mods)); break;
      case 6: Emit(NavigationKey(scan::kPgDn, mods)); break;
      case 11: case 12: case 13: case 14: case 15:
        Emit(FunctionKey(numbers[0] - 10, mods));
        break;
      case 17: case 18: case 19: case 20: case 21:
        Emit(FunctionKey(numbers[0] - 11, mods));
        break;
      case 23: case 24: Emit(FunctionKey(numbers[0] - 12, mods)); break;
      default: break;  // not a PC key
    }
  }
}

void KeyDecoder::FinishSs3(const std::string& body) {
  char final = body.back();
  std::vector<int> numbers = Numbers(body.substr(0, body.size() - 1));
  int mods = ModifierBits(numbers[0]);
  if (auto cursor = CursorScan(final)) {
    Emit(NavigationKey(*cursor, mods));
  } else if (final >= 'P' && final <= 'S') {
    Emit(FunctionKey(final - 'P' + 1, mods));
  } else if (auto keypad = KeypadCharacter(final)) {
    Emit(PcKey::Char(*keypad));
  }
}

void KeyDecoder::FinishAlt(std::uint8_t byte) {
  if (auto code = AltScan(byte)) Emit(PcKey::Extended(*code));
}

}  // namespace platform
