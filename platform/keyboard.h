// The local keyboard: non-blocking reads that give PC key codes.
#pragma once

#include <chrono>
#include <optional>

#include "platform/keys.h"

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key, or nothing at once when none is waiting.
  virtual std::optional<PcKey> ReadKey() = 0;
  // The descriptor to wait on for key bytes; -1 when there is none.
  virtual int WaitHandle() const { return -1; }
  // While the start of a key sequence waits for its rest (a lone ESC may be
  // the ESC key), the longest a wait may sleep before ReadKey can give the
  // key without more bytes; nothing when no key is half read.
  virtual std::optional<std::chrono::milliseconds> PendingTimeout() const {
    return std::nullopt;
  }
  // True when ReadKey has something to do although no byte came: a
  // half-read key is waiting for its time-out, or (a terminal) the size
  // changed. A wait that found nothing on WaitHandle reads keys only then.
  virtual bool LookDue() const { return PendingTimeout().has_value(); }
};

// A keyboard with no keys (no local terminal).
class NoKeyboard final : public Keyboard {
 public:
  std::optional<PcKey> ReadKey() override { return std::nullopt; }
};

}  // namespace platform
