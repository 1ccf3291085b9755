// The local keyboard of the tests: keys queued by the test, due at once or
// at given moments of waited time (StepWait moves the clock up to the next
// due key), with marks where a picture of the screen is taken, and a read
// that fails on purpose (with any exception a key wait may meet).
#pragma once

#include <deque>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen_model.h"

namespace testsupport {

class ScriptedKeyboard final : public platform::Keyboard {
 public:
  // The key comes together with the key before it.
  void Press(platform::PcKey key) { PressAfter(0, key); }
  void Press(char c) { Press(platform::PcKey::Char(static_cast<std::uint8_t>(c))); }
  void PressText(std::string_view text);
  // The key comes `seconds` of waiting after the key before it.
  void PressAfter(double seconds, platform::PcKey key);
  // When the keys before it are read, a picture of `screen` is taken.
  void Snapshot();
  // The next read fails as an allocation that cannot be served.
  void FailNextRead() { ThrowOnNextRead(std::make_exception_ptr(std::bad_alloc())); }
  // The next read throws `error`.
  void ThrowOnNextRead(std::exception_ptr error) { nextReadError_ = std::move(error); }

  std::optional<platform::PcKey> ReadKey() override;

  bool KeyDue() const { return !keys_.empty() && keys_.front().due <= waited_; }
  // Milliseconds of waiting until the next key is due; negative when none waits.
  long long UntilNextKey() const { return keys_.empty() ? -1 : keys_.front().due - waited_; }
  bool Empty() const { return keys_.empty(); }
  // Tells the keyboard how long the test's wait has moved the clock.
  void Waited(long long milliseconds) { waited_ += milliseconds; }

  platform::ScreenModel* screen = nullptr;
  std::vector<platform::SavedScreen> pictures;

 private:
  // Times in whole milliseconds, so that sums of waits stay exact.
  struct Entry {
    long long due;
    platform::PcKey key;
    bool snapshot = false;
  };
  std::deque<Entry> keys_;
  long long lastDue_ = 0;
  long long waited_ = 0;
  std::exception_ptr nextReadError_;
};

}  // namespace testsupport
