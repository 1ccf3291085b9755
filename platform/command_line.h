// The DOS command tail of a program started from the shell or a BBS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of a program split into options of today's command lines
// ("--name", "--name=value", "-h") and the words DOS-style command lines are
// made of ("QLEXOR.CFG", "/FD", "LOCAL"), each kept in order.
struct SplitArguments {
  std::vector<std::string> options;
  std::vector<std::string> words;
};
SplitArguments SplitOptions(int argc, char** argv);
// The words joined by single blanks, as DOS would hand them over.
std::string CommandTailOf(const std::vector<std::string>& words);

// The arguments joined by single blanks, as DOS would hand them over.
std::string RawCommandTail(int argc, char** argv);
// The command line as the run-time gives it: leading blanks removed and the
// letters a to z made capitals; trailing blanks stay.
std::string CommandLine(int argc, char** argv);

// True when one of the blank-separated words of the command line is `word`
// ("LOCAL", "/FD"). DOS doors looked anywhere in the line; on Linux a path
// such as /usr/local/etc/QLEXOR.CFG holds those letters, so only a word
// counts.
bool HasCommandWord(std::string_view commandLine, std::string_view word);

}  // namespace platform
