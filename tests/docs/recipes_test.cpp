// The board recipes as a sysop pastes them: every snippet of docs/boards.md
// and docs/league.md marked with its format (the fence's language tag) is
// read by that format's own reader: Hjson by the hjson package ENiGMA½ reads
// its menus with, TOML by Python's tomllib, INI files as the boards read
// them, shell by the shell. And Synchronet's installer file says what the
// recipe's table says.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

std::string SourceFile(const std::string& name) { return ReadFile(std::string(QL_SOURCE_DIR) + "/" + name); }

// ---- Snippets: the fenced blocks of a Markdown file.

struct Snippet {
  std::string document;  // "docs/boards.md"
  int line = 0;          // of the opening fence
  std::string format;    // the fence's language tag
  std::string text;      // without the fence's indentation
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<Snippet> SnippetsOf(const std::string& document) {
  std::vector<Snippet> snippets;
  std::istringstream lines(SourceFile(document));
  std::optional<Snippet> open;
  std::size_t indent = 0;
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string trimmed = Trimmed(line);
    if (!trimmed.starts_with("```")) {
      if (open) open->text += (line.size() >= indent ? line.substr(indent) : Trimmed(line)) + "\n";
    } else if (open) {
      snippets.push_back(*open);
      open.reset();
    } else {
      indent = line.find('`');
      open = Snippet{document, number, Trimmed(trimmed.substr(3)), ""};
    }
  }
  EXPECT_FALSE(open.has_value()) << document << ": the block at line " << open->line << " is never closed";
  return snippets;
}

// ---- INI files as the boards read them (Synchronet's installer, Magicka's
// doors.ini): a line is blank, a comment (";" or "#" first), a section
// "[name]" or "key = value"; the keys before the first section are the
// file's own. A key twice in a section is an error: a board takes one of
// them, and not the same one on every board.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

struct IniFile {
  IniSections sections;
  std::string error;  // the first fault, "" for none
};

IniFile ReadIni(const std::string& text) {
  IniFile ini;
  std::istringstream lines(text);
  std::string section;
  int number = 0;
  for (std::string raw; std::getline(lines, raw) && ini.error.empty();) {
    ++number;
    const std::string line = Trimmed(raw);
    const std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) ini.error = where + "a section without its name or ']'";
      section = line.substr(1, line.size() - 2);
      ini.sections[section];
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::string key = equals == std::string::npos ? "" : Trimmed(line.substr(0, equals));
    if (key.empty()) {
      ini.error = where + "neither a section nor key = value";
    } else if (!ini.sections[section].emplace(key, Trimmed(line.substr(equals + 1))).second) {
      ini.error = where + "the key " + key + " twice in [" + section + "]";
    }
  }
  return ini;
}

// What the format's own reader says of a snippet: "" when it reads it.
std::string Complaint(const Snippet& snippet, const testsupport::TempDir& dir) {
  const std::string file = dir.File("snippet." + snippet.format);
  testsupport::WriteFile(file, snippet.text);
  std::string command;
  if (snippet.format == "hjson") {
    command = "node " + ShellQuoted(std::string(QL_SOURCE_DIR) + "/tests/node/hjson_check.mjs") + " " +
              ShellQuoted(file);
  } else if (snippet.format == "toml") {
    command = "python3 -c 'import sys, tomllib; tomllib.load(open(sys.argv[1], \"rb\"))' " + ShellQuoted(file);
  } else if (snippet.format == "sh") {
    command = "sh -n " + ShellQuoted(file);
  } else if (snippet.format == "ini") {
    return ReadIni(snippet.text).error;
  } else {
    return "";  // text, and formats no board reads
  }
  const testsupport::CommandResult read = RunCommand(command + " 2>&1");
  return read.exitCode == 0 ? "" : "exit " + std::to_string(read.exitCode) + ": " + read.output;
}

class Recipes : public ::testing::TestWithParam<std::string> {};

TEST_P(Recipes, EverySnippetReadsAsItsFormat) {
  ASSERT_EQ(RunCommand("command -v node && command -v python3").exitCode, 0)
      << "Node.js and Python are needed: make test installs them";
  ASSERT_TRUE(std::filesystem::exists(std::string(QL_SOURCE_DIR) + "/tests/node/node_modules/hjson"))
      << "the hjson package is missing: make node-deps";
  testsupport::TempDir dir;
  std::map<std::string, int> checked;
  for (const Snippet& snippet : SnippetsOf(GetParam())) {
    EXPECT_EQ(Complaint(snippet, dir), "")
        << snippet.document << ", line " << snippet.line << " (" << snippet.format << "):\n"
        << snippet.text;
    ++checked[snippet.format];
  }
  // A file whose snippets all went untagged would be checked for nothing.
  EXPECT_FALSE(checked.empty()) << GetParam() << " has no tagged snippet";
}

INSTANTIATE_TEST_SUITE_P(Docs, Recipes, ::testing::Values("docs/boards.md", "docs/league.md"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param == "docs/boards.md" ? std::string("Boards")
                                                                 : std::string("League");
                         });

// ---- The readers see the faults a sysop would paste.

struct Fault {
  const char* name;
  const char* format;
  const char* text;
};

class Readers : public ::testing::TestWithParam<Fault> {};

TEST_P(Readers, RefuseWhatTheBoardWouldRefuse) {
  testsupport::TempDir dir;
  const Fault& f = GetParam();
  EXPECT_NE(Complaint({"fault", 1, f.format, f.text}, dir), "") << f.text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Readers,
    ::testing::Values(
        // In Hjson a value without quotes runs to the end of the line: the
        // item's "}" is part of the action, and its object never ends.
        Fault{"HjsonMenuItemOnOneLine", "hjson",
              "{ value: { command: \"QS\" }, action: @menu:qlexorScores }\n"},
        Fault{"TomlStringNotClosed", "toml", "[[option]]\ncommand = \"xtern_run\narguments = \"x\"\n"},
        Fault{"IniLineWithoutEquals", "ini", "[QLEXOR]\ncommand /usr/games/qlexor\n"},
        Fault{"IniKeyTwice", "ini", "[QLEXOR]\nstdio = true\nstdio = false\n"},
        Fault{"ShellIfNotClosed", "sh", "if true; then\n  exit 1\n"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// ---- Synchronet's installer file and the recipe's SCFG table.

// The value of a row of a Markdown table ("| Command Line | `...` |").
std::string TableRow(const std::string& document, const std::string& setting) {
  const std::string start = "| " + setting + " | ";
  const std::size_t at = document.find(start);
  if (at == std::string::npos) return "";
  const std::size_t from = at + start.size();
  return document.substr(from, document.find(" |\n", from) - from);
}

constexpr std::uint32_t kMultiUser = 1u << 0;
constexpr std::uint32_t kStandardIo = 1u << 2;
constexpr std::uint32_t kNative = 1u << 14;
constexpr std::uint32_t kPauseAfter = 1u << 19;
constexpr std::uint32_t kNoEcho = 1u << 20;

TEST(SynchronetInstaller, SetsTheDoorUpAsTheRecipesTableSays) {
  const IniFile ini = ReadIni(SourceFile("examples/install-xtrn.ini"));
  ASSERT_EQ(ini.error, "");
  const std::string boards = SourceFile("docs/boards.md");
  const auto door = ini.sections.at("prog:QLEXOR");

  // The same command line, the program by its full path, callers by alias.
  const std::string commandLine = TableRow(boards, "Command Line");
  EXPECT_EQ(commandLine.substr(0, commandLine.find(" (after")), "`" + door.at("cmd") + "`");
  EXPECT_NE(door.at("cmd").find(" --alias"), std::string::npos);

  // "Multiple Concurrent Users" Yes, "Native Executable" Yes, "I/O Method"
  // Standard with "Echo Keyboard Input" No: Synchronet's settings bits.
  EXPECT_EQ(TableRow(boards, "Multiple Concurrent Users"), "Yes");
  EXPECT_EQ(TableRow(boards, "Native Executable"), "Yes");
  EXPECT_NE(TableRow(boards, "I/O Method").find("Standard; then"), std::string::npos);
  EXPECT_NE(TableRow(boards, "I/O Method").find("\"Echo Keyboard Input\" No"), std::string::npos);
  EXPECT_EQ(std::stoul(door.at("settings")), kMultiUser | kStandardIo | kNative | kNoEcho);
  EXPECT_EQ(door.at("type"), "XTRN_DOOR32");
  EXPECT_EQ(door.at("execution_ars"), "ANSI");
}

TEST(SynchronetInstaller, OffersTheTwoBulletinsUnderNamesOfTheirOwn) {
  const IniFile ini = ReadIni(SourceFile("examples/install-xtrn.ini"));
  ASSERT_EQ(ini.error, "");
  std::map<std::string, std::string> programOfName;
  for (const auto& [section, keys] : ini.sections) {
    if (!section.starts_with("prog:")) continue;
    EXPECT_TRUE(programOfName.emplace(keys.at("name"), section).second)
        << section << " and " << programOfName[keys.at("name")] << " are both \"" << keys.at("name") << "\"";
  }
  for (const char* bulletin : {"prog:QLEXTOP", "prog:QLEXTXT"}) {
    const auto keys = ini.sections.at(bulletin);
    // Set up as the door is, with a pause after the bulletin.
    EXPECT_EQ(std::stoul(keys.at("settings")), kMultiUser | kStandardIo | kNative | kNoEcho | kPauseAfter)
        << bulletin;
    EXPECT_NE(keys.at("prompt").find("\"" + keys.at("name") + "\""), std::string::npos) << bulletin;
  }
}

}  // namespace
