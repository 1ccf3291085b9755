// Turns the bytes a terminal sends for keys (xterm, tmux and the Linux
// console) into PC key codes. A push-style state machine without I/O: bytes
// go in as they arrive, split anywhere; keys come out.
//
// What comes out:
// - a character key as itself; Backspace (127 or 8) gives 8, Enter (CR or LF)
//   13, and ESC 27 once Flush says nothing followed it;
// - a typed non-ASCII character (UTF-8) as its CP437 byte, or nothing when
//   the PC character set has no such character;
// - function, cursor and editing keys as NUL and the PC scan code, with the
//   Ctrl, Shift and Alt forms of the function keys and the Ctrl forms of the
//   cursor keys as the PC keyboard gives them (xterm modifier parameters,
//   rxvt's "^" and "$" finals);
// - Alt with a letter or digit (ESC and the character) as the PC's Alt key
//   code, Alt-X 45 and Alt-N 49 among them. Alt with anything else is
//   dropped rather than typed, so a sysop's stray Alt key never reaches the
//   game as text. Unknown sequences are dropped whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace platform {

class KeyDecoder {
 public:
  // How long bytes of an unfinished key wait for their rest: a lone ESC
  // with nothing after it for this long is the ESC key.
  static constexpr std::chrono::milliseconds kEscapeDelay{50};

  // Feeds one byte received from the terminal.
  void Push(std::uint8_t byte);
  // Tells the decoder how long it has been since the last byte came: once
  // the escape delay has passed, the waiting bytes are settled as by Flush.
  void Timeout(std::chrono::nanoseconds sinceLastByte);
  // While bytes wait: the time left, after `sinceLastByte`, until Timeout
  // settles them (0 when they are due); nothing when no bytes wait.
  std::optional<std::chrono::milliseconds> TimeLeft(std::chrono::nanoseconds sinceLastByte) const;
  // Settles the waiting bytes now: a lone ESC is the ESC key, and an
  // unfinished sequence is dropped.
  void Flush();
  // True while bytes of an unfinished sequence wait for more.
  bool Pending() const;
  // The next decoded key, if any.
  std::optional<PcKey> Next();

 private:
  enum class Progress { kMore, kDone, kBroken };
  static Progress SequenceProgress(const std::string& seq);
  void Emit(PcKey key);
  void Character(std::uint8_t byte);  // a byte outside any sequence
  void Utf8Byte(std::uint8_t byte);   // a byte of a multi-byte character
  void Finish();  // decodes the complete sequence in seq_
  void FinishCsi(const std::string& body);  // after ESC [
  void FinishSs3(const std::string& body);  // after ESC O
  void FinishAlt(std::uint8_t byte);        // ESC and one character
  std::string seq_;  // bytes of the escape sequence under way, ESC first
  std::string utf8_;  // bytes of a UTF-8 character under way
  std::size_t utf8Length_ = 0;  // its full length
  std::deque<PcKey> keys_;
};

}  // namespace platform
