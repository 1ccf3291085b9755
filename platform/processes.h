// The processes of this host, as the files they leave behind name them: the
// temporary file of a replacement, a mailer's busy flag.
#pragma once

namespace platform {

// This process's number.
int OwnProcessId();

// True when no process of that number runs on this host any more. This
// process, and numbers of 0 and below (no process), are never taken for
// ended.
bool ProcessEnded(int pid);

}  // namespace platform
