// Keyed input: the caller's line and the local keyboard read in one loop,
// with echo, word wrap and time-out. On every pass the watch of the key
// input (the session's limits, the 30-second refresh, the sysop's keys)
// acts; the carrier is watched here. An input that the session's end
// interrupts gives that end back, and nothing more is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "doorkit/key_input.h"
#include "doorkit/screen.h"
#include "doorkit/session_end.h"

namespace doorkit {

// The arguments of one ReadInput, filled by name; anything not named is 0
// or false:
//   ReadInput(screen, keys, {.maxLength = 1, .timeoutSeconds = 180, .returnAtMax = true});
struct InputRequest {
  int maxLength = 0;                // most characters accepted; 0: no limit
  std::int32_t timeoutSeconds = 0;  // 0: none; else the input times out once this many seconds pass
  int echoForeground = 0;           // colours of echoed characters
  int echoBackground = 0;
  bool returnAtMax = false;         // input ends by itself at maxLength (hot key)
  std::string prompt;               // shown first, with colour-code markup
  int promptForeground = 0;
  int promptBackground = 0;
  int row = 0;                      // where the prompt goes; 0: the tracked position
  int column = 0;
  bool echo = false;                // typed characters are shown
};

// How an input ended.
enum class InputEnd {
  kText,         // ENTER, or the length limit of a hot key: InputText is what was typed
  kTimedOut,     // timeoutSeconds passed (the DOS door's InputText "-1")
  kSysopEscape,  // the sysop's ESC ended a chat line
  kSessionEnds,  // the session ends: SessionEnding says why
};

// The result of one input; its fields are named as its design's InputText.
struct InputResult {
  InputEnd End = InputEnd::kText;
  std::string InputText;
  SessionEnd SessionEnding = SessionEnd::kFarewell;

  static InputResult Ending(SessionEnd why) { return {InputEnd::kSessionEnds, {}, why}; }
  // Why the session ends, when the input was cut short by its end.
  std::optional<SessionEnd> Ends() const {
    return End == InputEnd::kSessionEnds ? std::optional<SessionEnd>(SessionEnding) : std::nullopt;
  }
};

[[nodiscard]] InputResult ReadInput(const Screen& screen, const KeyInput& keys,
                                    const InputRequest& request);

// "Press (ENTER) to Continue": any line ended by ENTER.
[[nodiscard]] InputResult PressEnter(const Screen& screen, const KeyInput& keys);
// "... or (E) to Exit": one key, "E" or "e" to stop.
[[nodiscard]] InputResult PressEnterOrExit(const Screen& screen, const KeyInput& keys);

}  // namespace doorkit
