// LINES: straight lines in the PC line-drawing characters, with end caps and
// crossings read back from the local console.
#pragma once

#include <string>

#include "doorkit/door.h"

namespace doorkit {

void LINES(Door& door, int row, int column, int length, const std::string& direction,
           int endCaps, int lineStyle, int foreground, int background);

}  // namespace doorkit
