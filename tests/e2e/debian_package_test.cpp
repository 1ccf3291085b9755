// The Debian package as `make deb` makes it, unpacked into a temporary root
// the way dpkg puts it on a host: both programs start from there, the manual
// pages, the examples and the board recipes are in their places, and the
// package depends on the package of every library the programs load (linked,
// or loaded when first needed), so that dpkg -i can install it here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::TempDir;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string SourceFile(const std::string& name) {
  return ReadFile(std::string(QL_SOURCE_DIR) + "/" + name);
}

// The output of a command that has to succeed, its last line end taken off.
std::string OutputOf(const std::string& command) {
  const testsupport::CommandResult result = RunCommand(command + " 2>&1");
  EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
  std::string output = result.output;
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The package names of a Depends field ("a (>= 1), b | c" gives a, b, c).
std::set<std::string> DependedOn(const std::string& depends) {
  std::set<std::string> names;
  std::string name;
  bool inName = true;
  for (const char c : depends + ",") {
    if (c == ',' || c == '|') {
      if (!name.empty()) names.insert(name);
      name.clear();
      inName = true;
    } else if (c == ' ' || c == '(') {
      inName = inName && name.empty();
    } else if (inName) {
      name += c;
    }
  }
  return names;
}

// The shared libraries a program is linked with (its NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& program) {
  std::vector<std::string> needed;
  for (const std::string& line : Lines(OutputOf("readelf -d " + Quoted(program)))) {
    const std::size_t open = line.find("(NEEDED)");
    const std::size_t start = line.find('[');
    if (open != std::string::npos && start != std::string::npos) {
      needed.push_back(line.substr(start + 1, line.find(']') - start - 1));
    }
  }
  return needed;
}

// The shared libraries a program names in its text, by soname: those it
// links, and those it loads itself when it first needs them (curses,
// libsodium), which its NEEDED entries do not show.
std::set<std::string> LibrariesNamedIn(const std::string& program) {
  static const std::regex soname(R"(lib[A-Za-z0-9_+-]*\.so\.[0-9]+)");
  std::set<std::string> named;
  const std::string text = OutputOf("strings -a " + Quoted(program));
  for (auto match = std::sregex_iterator(text.begin(), text.end(), soname);
       match != std::sregex_iterator(); ++match) {
    named.insert(match->str());
  }
  return named;
}

// The installed packages that hold each of the libraries, by library name,
// without their architecture ("libc6" for libc.so.6).
std::map<std::string, std::set<std::string>> PackagesHolding(const std::set<std::string>& libraries) {
  std::string patterns;
  for (const std::string& library : libraries) patterns += " " + Quoted("*/" + library);
  std::map<std::string, std::set<std::string>> holders;
  for (const std::string& line : Lines(OutputOf("dpkg -S" + patterns))) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string library = fs::path(line.substr(colon + 2)).filename().string();
    std::istringstream names(line.substr(0, colon));
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      holders[library].insert(name.substr(0, name.find(':')));
    }
  }
  return holders;
}

TEST(DebianPackage, UnpackedItHoldsBothProgramsAndWhatTheyNeed) {
  TempDir work;
  const testsupport::CommandResult made =
      RunCommand("cpack -G DEB --config " + Quoted(std::string(QL_BINARY_DIR) + "/CPackConfig.cmake") +
                 " -B " + Quoted(work.File("out")) + " 2>&1");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::vector<std::string> debs;
  for (const auto& entry : fs::directory_iterator(work.File("out"))) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path().string());
  }
  ASSERT_EQ(debs.size(), 1u) << made.output;
  const std::string deb = debs.front();
  const std::string root = work.File("root");
  OutputOf("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root));

  // Both programs start from the unpacked tree, in the version the package carries.
  const std::string version = OutputOf("dpkg-deb -f " + Quoted(deb) + " Version");
  EXPECT_EQ(OutputOf(root + "/usr/bin/qlexor --version"), "qlexor (Q-Lexor) " + version);
  EXPECT_EQ(OutputOf(root + "/usr/bin/qlconfig --version"), "qlconfig (Q-Lexor) " + version);

  // The manual pages (compressed), the examples and the board recipes.
  for (const char* page : {"qlexor.1", "qlconfig.1"}) {
    EXPECT_EQ(RunCommand("gzip -dc " + root + "/usr/share/man/man1/" + page + ".gz").output,
              SourceFile(std::string("man/") + page))
        << page;
  }
  for (const auto& entry : fs::directory_iterator(std::string(QL_SOURCE_DIR) + "/examples")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadFile(root + "/usr/share/qlexor/" + name), SourceFile("examples/" + name)) << name;
  }
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/qlexor/boards.md"));
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/qlexor/league.md"));

  // Made for this machine, and depending on the package of every library
  // either program loads.
  EXPECT_EQ(OutputOf("dpkg-deb -f " + Quoted(deb) + " Architecture"),
            OutputOf("dpkg --print-architecture"));
  const std::set<std::string> depends =
      DependedOn(OutputOf("dpkg-deb -f " + Quoted(deb) + " Depends"));
  std::set<std::string> loaded;
  for (const char* program : {"qlexor", "qlconfig"}) {
    for (const std::string& library : NeededLibraries(root + "/usr/bin/" + program)) {
      loaded.insert(library);
    }
    loaded.merge(LibrariesNamedIn(root + "/usr/bin/" + program));
  }
  const auto holders = PackagesHolding(loaded);
  for (const std::string& library : loaded) {
    bool named = false;
    if (const auto found = holders.find(library); found != holders.end()) {
      for (const std::string& holder : found->second) named = named || depends.count(holder) > 0;
    }
    EXPECT_TRUE(named) << library << " is loaded, but none of its packages is in Depends";
  }
  // And apt, which checks those dependencies, would install it here.
  if (RunCommand("command -v apt-get").exitCode == 0) {
    const testsupport::CommandResult simulated =
        RunCommand("apt-get -s -o Debug::NoLocking=1 install " + Quoted(deb) + " 2>&1");
    EXPECT_EQ(simulated.exitCode, 0) << simulated.output;
  }
}

}  // namespace
