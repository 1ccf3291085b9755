/*
 * Keeps scripted keys in a queue, each stamped with the waited millisecond at which it falls due,
 * and hands them out through ReadKey once the wait clock reaches that stamp. Snapshot marks are
 * passed on the way and take a screen picture each, and a stored exception makes the next read
 * throw.
 */
#include "support/scripted_keyboard.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace testsupport {

void ScriptedKeyboard::PressText(std::string_view text) {
  for (char c : text) Press(c);
}

void ScriptedKeyboard::PressAfter(double seconds, platform::PcKey key) {
  // A delay counts from whichever is later, the last due key or the time already waited: with
  // lastDue_ 0, waited_ 500 and 0.2 seconds, the key is due at 700.
  lastDue_ = std::max(lastDue_, waited_) + std::llround(seconds * 1000.0);
  keys_.push_back(Entry{lastDue_, key});
}

void ScriptedKeyboard::Snapshot() {
  keys_.push_back(Entry{std::max(lastDue_, waited_), {}, true});
}

std::optional<platform::PcKey> ScriptedKeyboard::ReadKey() {
  if (nextReadError_) std::rethrow_exception(std::exchange(nextReadError_, nullptr));
  // Due snapshot marks ahead of a key are used up first, so the picture shows the screen before
  // that key is read.
  while (KeyDue() && keys_.front().snapshot) {
    if (screen) pictures.push_back(screen->Save());
    keys_.pop_front();
  }
  if (!KeyDue()) return std::nullopt;
  platform::PcKey key = keys_.front().key;
  keys_.pop_front();
  return key;
}

}  // namespace testsupport
