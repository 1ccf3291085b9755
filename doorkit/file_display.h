// Showing text files page by page, and ANSI files block by block.
#pragma once

#include <optional>
#include <string>

#include "doorkit/key_input.h"
#include "doorkit/screen.h"
#include "doorkit/session_end.h"

namespace doorkit {

// mode 0: no clear; 1: clear first; 2: each line through the positioned
// output at the tracked row instead of the raw line. A pause after every
// 21 lines; pauseAtEnd 1 ends with PressEnter. Gives why the session ends
// when it ends at one of the pauses.
[[nodiscard]] std::optional<SessionEnd> ShowTextFile(const Screen& screen, const KeyInput& keys,
                                                     std::string path, int pauseAtEnd, int mode);
// afterwards 1: PressEnter; 2: wait for Q, X or a blank (or any local key).
// A final end-of-file mark (Ctrl-Z) is not sent.
[[nodiscard]] std::optional<SessionEnd> ShowAnsiFile(const Screen& screen, const KeyInput& keys,
                                                     std::string path, int afterwards,
                                                     int abortable);

// The "File not found!" notice, with the bell and a two-second pause.
void FileNotFound(const Screen& screen, const KeyInput& keys);
// True when a line holds a cursor-moving ANSI sequence (ESC "[A", "[B",
// "[C", "[D" or "[S", either case): the file is an animation.
bool IsAnimationLine(const std::string& line);

}  // namespace doorkit
