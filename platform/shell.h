// The sysop's command processor: $SHELL, else /bin/sh, run interactively on
// the sysop's terminal until the sysop leaves it.
#pragma once

namespace platform {

void RunCommandProcessor();

}  // namespace platform
