// The command line as DOS hands it to the program.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  // Each case gives the arguments, the tail RawCommandTail should give, and the line CommandLine
  // should give.
  std::vector<std::string> arguments;  // after the program name
  const char* tail;
  const char* line;
};

// The pointers point into the caller's strings, so the strings must outlive the returned vector.
// The program name is static so that its pointer stays valid after return, and a null pointer ends
// the vector as it ends main's argv.
std::vector<char*> Argv(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  static char program[] = "qlexor";
  argv.push_back(program);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

TEST(CommandLineTest, ArgumentsJoinedThenLeadingBlanksDroppedAndCapitals) {
  // The tail joins arguments with one blank and keeps every blank, so an empty first argument
  // still leaves " x". The line drops only the leading blanks and capitalises letters; byte 0x84
  // passes through unchanged.
  const Case cases[] = {
      {{}, "", ""},
      {{"local"}, "local", "LOCAL"},
      {{"new"}, "new", "NEW"},
      {{"/bbs/door/qlexor.cfg", "/fd"}, "/bbs/door/qlexor.cfg /fd", "/BBS/DOOR/QLEXOR.CFG /FD"},
      {{"qlexor.cfg", "/05"}, "qlexor.cfg /05", "QLEXOR.CFG /05"},
      {{"  local"}, "  local", "LOCAL"},
      {{"", "x"}, " x", "X"},
      {{"local  "}, "local  ", "LOCAL  "},
      {{"cfg ", "x"}, "cfg  x", "CFG  X"},
      {{"%irq%", "/"}, "%irq% /", "%IRQ% /"},
      {{"\x84z"}, "\x84z", "\x84Z"},
  };
  // Copied so that Argv can take non-const strings.
  for (Case c : cases) {
    std::vector<char*> argv = Argv(c.arguments);
    // The trailing null pointer is not counted.
    const int argc = static_cast<int>(argv.size()) - 1;
    EXPECT_EQ(platform::RawCommandTail(argc, argv.data()), c.tail);
    EXPECT_EQ(platform::CommandLine(argc, argv.data()), c.line);
  }
}

TEST(CommandLineTest, OptionsAreSetApartFromTheWordsOfADosCommandLine) {
  std::vector<std::string> arguments = {"--telnet", "qlexor.cfg", "/FD", "-h", "--utf8=auto", "-x"};
  std::vector<char*> argv = Argv(arguments);
  const platform::SplitArguments split =
      platform::SplitOptions(static_cast<int>(argv.size()) - 1, argv.data());
  EXPECT_EQ(split.options, (std::vector<std::string>{"--telnet", "-h", "--utf8=auto"}));
  // "-x" is not taken as an option, so it stays among the words in its place.
  EXPECT_EQ(split.words, (std::vector<std::string>{"qlexor.cfg", "/FD", "-x"}));
  EXPECT_EQ(platform::CommandTailOf(split.words), "qlexor.cfg /FD -x");
}

TEST(CommandLineTest, LocalAndFdCountOnlyAsWords) {
  // Only whole blank-separated words match: LOCAL inside a path does not, /FD as the start of /FDX
  // does not, and a double blank still separates words.
  EXPECT_TRUE(platform::HasCommandWord("LOCAL", "LOCAL"));
  EXPECT_TRUE(platform::HasCommandWord("/BBS/QLEXOR.CFG LOCAL", "LOCAL"));
  EXPECT_TRUE(platform::HasCommandWord("QLEXOR.CFG  /FD", "/FD"));
  EXPECT_FALSE(platform::HasCommandWord("/USR/LOCAL/ETC/QLEXOR.CFG", "LOCAL"));
  EXPECT_FALSE(platform::HasCommandWord("/SRV/FD/QLEXOR.CFG", "/FD"));
  EXPECT_FALSE(platform::HasCommandWord("QLEXOR.CFG /FDX", "/FD"));
  EXPECT_FALSE(platform::HasCommandWord("", "LOCAL"));
}

}  // namespace
