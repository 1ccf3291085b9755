// Showing text files page by page, and ANSI files block by block.
#pragma once

#include <optional>
#include <string>

#include "doorkit/key_input.h"
#include "doorkit/kit_modes.h"
#include "doorkit/screen.h"
#include "doorkit/session_end.h"

namespace doorkit {

// A text file page by page, as `mode` says, with a pause after every 21
// lines; after it, PressEnter or nothing. Gives why the session ends when
// it ends at one of the pauses.
[[nodiscard]] std::optional<SessionEnd> ShowTextFile(const Screen& screen, const KeyInput& keys,
                                                     std::string path, AfterDisplay pauseAtEnd,
                                                     TextFileMode mode);
// An ANSI file block by block, then what `afterwards` says. A final
// end-of-file mark (Ctrl-Z) is not sent.
[[nodiscard]] std::optional<SessionEnd> ShowAnsiFile(const Screen& screen, const KeyInput& keys,
                                                     std::string path, AfterDisplay afterwards,
                                                     Abortable abortable);

// The "File not found!" notice, with the bell and a two-second pause.
void FileNotFound(const Screen& screen, const KeyInput& keys);
// True when a line holds a cursor-moving ANSI sequence (ESC "[A", "[B",
// "[C", "[D" or "[S", either case): the file is an animation.
bool IsAnimationLine(const std::string& line);

}  // namespace doorkit
