// The Debian package as `make deb` makes it, unpacked into a temporary root
// the way dpkg puts it on a host: both programs start from there, the manual
// pages, the door's files, the examples, the copyright, the changelog and
// the board recipes are where Debian's policy puts a game's, and the
// package depends on the package of every library the programs load
// (linked, or loaded when first needed), so that dpkg -i can install it
// here. Debian's own checker, lintian, finds nothing to say about it, nor
// about the packages made for the ARM boards.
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
using testsupport::ShellQuoted;
using testsupport::TempDir;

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
  for (const std::string& line : Lines(OutputOf("readelf -d " + ShellQuoted(program)))) {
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
  const std::string text = OutputOf("strings -a " + ShellQuoted(program));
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
  for (const std::string& library : libraries) patterns += " " + ShellQuoted("*/" + library);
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

// The package cpack makes from a build folder's configuration, in `out`;
// "" (and a failure) when it makes none.
std::string MakePackage(const std::string& build, const std::string& out) {
  const testsupport::CommandResult made = RunCommand(
      "cpack -G DEB --config " + ShellQuoted(build + "/CPackConfig.cmake") + " -B " + ShellQuoted(out) + " 2>&1");
  EXPECT_EQ(made.exitCode, 0) << made.output;
  std::vector<std::string> debs;
  if (fs::is_directory(out)) {
    for (const auto& entry : fs::directory_iterator(out)) {
      if (entry.path().extension() == ".deb") debs.push_back(entry.path().string());
    }
  }
  EXPECT_EQ(debs.size(), 1u) << made.output;
  return debs.size() == 1 ? debs.front() : "";
}

TEST(DebianPackage, UnpackedItHoldsBothProgramsAndWhatTheyNeed) {
  TempDir work;
  const std::string deb = MakePackage(QL_BINARY_DIR, work.File("out"));
  ASSERT_FALSE(deb.empty());
  const std::string root = work.File("root");
  OutputOf("dpkg-deb -x " + ShellQuoted(deb) + " " + ShellQuoted(root));

  // Both programs start from the unpacked tree, in the version the package
  // carries: a game's programs, in /usr/games.
  const std::string version = OutputOf("dpkg-deb -f " + ShellQuoted(deb) + " Version");
  EXPECT_EQ(OutputOf("dpkg-deb -f " + ShellQuoted(deb) + " Section"), "games");
  EXPECT_EQ(OutputOf(root + "/usr/games/qlexor --version"), "qlexor (Q-Lexor) " + version);
  EXPECT_EQ(OutputOf(root + "/usr/games/qlconfig --version"), "qlconfig (Q-Lexor) " + version);

  // The manual pages (compressed, in the games' section 6), the files a door
  // directory starts from, and the board recipes.
  for (const char* page : {"qlexor.6", "qlconfig.6"}) {
    EXPECT_EQ(RunCommand("gzip -dc " + root + "/usr/share/man/man6/" + page + ".gz").output,
              SourceFile(std::string("man/") + page))
        << page;
  }
  for (const char* name : {"QLEXOR.Dic", "QLEXOR.HLP"}) {
    EXPECT_EQ(ReadFile(root + "/usr/share/qlexor/" + name), SourceFile(std::string("examples/") + name))
        << name;
  }
  EXPECT_EQ(testsupport::Names(root + "/usr/share/qlexor"),
            (std::set<std::string>{"QLEXOR.Dic", "QLEXOR.HLP"}));
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/qlexor/boards.md"));
  EXPECT_TRUE(fs::exists(root + "/usr/share/doc/qlexor/league.md"));
  // The examples as documentation, naming the package's program where
  // they name one (as they stand in the source).
  const std::set<std::string> examples{"QLEXOR.CFG", "install-xtrn.ini", "qlexor-league.service",
                                       "qlexor-league.timer", "qlexor-league.cron"};
  EXPECT_EQ(testsupport::Names(root + "/usr/share/doc/qlexor/examples"), examples);
  for (const std::string& name : examples) {
    EXPECT_EQ(ReadFile(root + "/usr/share/doc/qlexor/examples/" + name), SourceFile("examples/" + name))
        << name;
  }
  // The copyright, and the changelog (compressed) of the package's version.
  EXPECT_EQ(ReadFile(root + "/usr/share/doc/qlexor/copyright"), SourceFile("packaging/copyright"));
  OutputOf("gzip -dc " + ShellQuoted(root + "/usr/share/doc/qlexor/changelog.gz") + " >" +
           ShellQuoted(work.File("changelog")));
  EXPECT_EQ(OutputOf("dpkg-parsechangelog -l " + ShellQuoted(work.File("changelog")) + " -S Version"),
            version);

  // Made for this machine, and depending on the package of every library
  // either program loads.
  EXPECT_EQ(OutputOf("dpkg-deb -f " + ShellQuoted(deb) + " Architecture"),
            OutputOf("dpkg --print-architecture"));
  const std::set<std::string> depends =
      DependedOn(OutputOf("dpkg-deb -f " + ShellQuoted(deb) + " Depends"));
  std::set<std::string> loaded;
  for (const char* program : {"qlexor", "qlconfig"}) {
    for (const std::string& library : NeededLibraries(root + "/usr/games/" + program)) {
      loaded.insert(library);
    }
    loaded.merge(LibrariesNamedIn(root + "/usr/games/" + program));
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
        RunCommand("apt-get -s -o Debug::NoLocking=1 install " + ShellQuoted(deb) + " 2>&1");
    EXPECT_EQ(simulated.exitCode, 0) << simulated.output;
  }
}

// lintian's errors, warnings and notes (the hardening flags, the sections
// strip leaves, the spelling of the programs' texts among them): none, for
// this machine's package and for those of the ARM boards (cross-built by
// `make test` into build-<arch>).
class Lintian : public ::testing::TestWithParam<std::string> {};

TEST_P(Lintian, FindsNothingToSay) {
  const std::string arch = GetParam();
  const std::string build =
      arch.empty() ? std::string(QL_BINARY_DIR) : std::string(QL_FOREIGN_BUILD_PREFIX) + arch;
  ASSERT_TRUE(fs::exists(build + "/CPackConfig.cmake"))
      << "no " << arch << " build in " << build << ": make test (or make programs ARCH=" << arch
      << ") makes it";
  TempDir work;
  const std::string deb = MakePackage(build, work.File("out"));
  ASSERT_FALSE(deb.empty());
  if (!arch.empty()) {
    EXPECT_EQ(OutputOf("dpkg-deb -f " + ShellQuoted(deb) + " Architecture"), arch);
  }
  // Its notes as well as its errors and warnings fail the check.
  const testsupport::CommandResult checked =
      RunCommand("lintian --fail-on error,warning,info --display-info " + ShellQuoted(deb) + " 2>/dev/null");
  EXPECT_EQ(checked.exitCode, 0) << checked.output;
  EXPECT_EQ(checked.output, "");
}

INSTANTIATE_TEST_SUITE_P(Architectures, Lintian, ::testing::Values("", "arm64", "armhf"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("ThisMachine") : info.param;
                         });

}  // namespace
