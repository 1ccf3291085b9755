// The DOS command tail of a program started from the shell or a BBS.
#pragma once

#include <string>

namespace platform {

// The arguments joined by single blanks, as DOS would hand them over.
std::string RawCommandTail(int argc, char** argv);
// The command line as the run-time gives it: leading blanks removed and the
// letters a to z made capitals; trailing blanks stay.
std::string CommandLine(int argc, char** argv);

// The DOS version query; always 5 here.
inline int DosMajorVersion() { return 5; }

}  // namespace platform
