// Turns the bytes a terminal sends for keys (xterm, tmux and the Linux
// console) into PC key codes. A push-style state machine without I/O: bytes
// go in as they arrive, split anywhere; keys come out.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace platform {

class KeyDecoder {
 public:
  // Feeds one byte received from the terminal.
  void Push(std::uint8_t byte);
  // Called when no further byte came within the escape delay: a lone ESC is
  // the ESC key, and an unfinished sequence is dropped.
  void Flush();
  // True while bytes of an unfinished sequence wait for more.
  bool Pending() const;
  // The next decoded key, if any.
  std::optional<PcKey> Next();

 private:
  void Emit(PcKey key);
  void Finish();  // decodes the complete sequence in seq_
  std::string seq_;  // bytes of the escape sequence under way, ESC first
  std::deque<PcKey> keys_;
};

}  // namespace platform
