// Door start-up: the session comes up from the command line, the
// configuration file's first lines and the drop file (or local mode); and
// the probe for an ANSI terminal.
#pragma once

#include "doorkit/door.h"
#include "platform/files.h"

namespace doorkit {

// Leaves `config` open on the configuration file, positioned after the
// session's lines, unless the command line holds "LOCAL".
void StartDoor(Door& door, platform::TextLines* config);
void ProbeTerminal(Door& door);

}  // namespace doorkit
