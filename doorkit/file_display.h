// Showing text files page by page, and ANSI files block by block.
#pragma once

#include <string>

#include "doorkit/door.h"

namespace doorkit {

// mode 0: no clear; 1: clear first; 2: lines only on the local console.
void ShowTextFile(Door& door, std::string path, int pauseAtEnd, int mode);
// afterwards 1: PressEnter; 2: wait for Q, X or a blank.
void ShowAnsiFile(Door& door, std::string path, int afterwards, int abortable);

}  // namespace doorkit
