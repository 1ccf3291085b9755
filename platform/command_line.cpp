/*
 * Splits a program's arguments into modern options and DOS-style words, joins words into the
 * blank-separated command tail DOS would pass, and finds a whole word in such a tail. CommandLine
 * builds the tail from every argument after the program name, options included, then trims its
 * front and capitalises it.
 */
#include "platform/command_line.h"

#include <algorithm>

#include "platform/text.h"

namespace platform {

namespace {

bool IsOption(const std::string& argument) {
  // Anything starting with "--" counts as an option; "-h" and "-?" count only when they are the
  // whole argument.
  return argument.rfind("--", 0) == 0 || argument == "-h" || argument == "-?";
}

}  // namespace

SplitArguments SplitOptions(int argc, char** argv) {
  SplitArguments split;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    (IsOption(argument) ? split.options : split.words).push_back(argument);
  }
  return split;
}

std::string CommandTailOf(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  return tail;
}

std::string RawCommandTail(int argc, char** argv) {
  // std::min(argc, 1) skips the program name, and with argc 0 gives an empty range rather than
  // starting past the end.
  return CommandTailOf(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

bool HasCommandWord(std::string_view commandLine, std::string_view word) {
  std::size_t at = 0;
  while (at < commandLine.size()) {
    // When no blank follows, find gives npos and the minimum caps the word at the line's end; two
    // blanks in a row yield an empty word.
    const std::size_t end = std::min(commandLine.find(' ', at), commandLine.size());
    if (commandLine.substr(at, end - at) == word) return true;
    at = end + 1;
  }
  return false;
}

std::string CommandLine(int argc, char** argv) {
  return UpperCase(TrimLeft(RawCommandTail(argc, argv)));
}

}  // namespace platform
