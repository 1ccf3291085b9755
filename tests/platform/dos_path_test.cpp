// DOS paths from a board's files on this host: separators, drive letters
// through their GATEWERKS_DRIVE_ variables, and drives without one.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each lookup copies the map into its lambda, so it stays valid after the argument is gone. A name
// not in the map gives an empty string, and the cases below show an empty value counts the same as
// an unset variable.
platform::EnvironmentLookup EnvironmentOf(std::map<std::string, std::string> values) {
  return [values](std::string_view name) {
    const auto it = values.find(std::string(name));
    return it == values.end() ? std::string() : it->second;
  };
}

// One DOS path, the variables its lookup sees, and the host path it must become; what names the
// case in a failure message.
struct PathCase {
  const char* what;
  const char* dosPath;
  std::map<std::string, std::string> environment;
  const char* hostPath;
};

TEST(HostPathTest, DosPathsOnThisHost) {
  const std::map<std::string, std::string> driveC = {{"GATEWERKS_DRIVE_C", "/srv/bbs/c"}};
  // A drive letter is dropped unless its own GATEWERKS_DRIVE_ variable is set and not empty. Then
  // the rest of the path counts from the root, or stays relative for a drive-relative path. For
  // example, "C:USERS" with no variable gives "USERS", and "C:" alone gives ".".
  const PathCase cases[] = {
      {"a mapped drive stands for its directory", "C:\\PCB\\MAIN\\USERS", driveC,
       "/srv/bbs/c/PCB/MAIN/USERS"},
      {"a small drive letter is the same drive", "c:\\pcb\\users", driveC, "/srv/bbs/c/pcb/users"},
      {"a trailing slash of the directory is not doubled", "C:\\PCB\\USERS",
       {{"GATEWERKS_DRIVE_C", "/srv/bbs/c/"}}, "/srv/bbs/c/PCB/USERS"},
      {"a drive-relative path counts from the drive's directory", "C:USERS", driveC,
       "/srv/bbs/c/USERS"},
      {"the drive alone is its directory", "C:\\", driveC, "/srv/bbs/c"},
      {"a drive mapped to the root", "C:\\PCB\\USERS", {{"GATEWERKS_DRIVE_C", "/"}}, "/PCB/USERS"},
      {"an unmapped drive letter is dropped, the rest from the root", "C:\\PCB\\USERS", {},
       "/PCB/USERS"},
      {"another drive's variable does not count", "D:\\PCB\\USERS", driveC, "/PCB/USERS"},
      {"an empty variable counts as unset", "C:\\PCB\\USERS", {{"GATEWERKS_DRIVE_C", ""}},
       "/PCB/USERS"},
      {"an unmapped drive-relative path is relative here", "C:USERS", {}, "USERS"},
      {"an unmapped drive alone is the current directory", "C:", {}, "."},
      {"a path from the root without drive", "\\PCB\\USERS", driveC, "/PCB/USERS"},
      {"a relative path", "PCB\\NODE1\\PCBOARD.SYS", driveC, "PCB/NODE1/PCBOARD.SYS"},
      {"a host path stays as it is", "/SRV/BBS/NODE1/USERS.SYS", driveC,
       "/SRV/BBS/NODE1/USERS.SYS"},
      {"no path", "", driveC, ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(platform::HostPath(c.dosPath, EnvironmentOf(c.environment)), c.hostPath) << c.what;
  }
}

// A null lookup stands for an environment with no variables, so "C:\PCB\USERS" loses its drive and
// counts from the root.
TEST(HostPathTest, WithoutAnEnvironmentEveryDriveIsUnmapped) {
  EXPECT_EQ(platform::HostPath("C:\\PCB\\USERS", nullptr), "/PCB/USERS");
}

TEST(HostPathTest, TheVariableOfADrive) {
  // The letter is upper-cased in the variable's name, so 'c' and 'C' name the same variable.
  EXPECT_EQ(platform::DriveVariable('c'), "GATEWERKS_DRIVE_C");
  EXPECT_EQ(platform::DriveVariable('Z'), "GATEWERKS_DRIVE_Z");
}

}  // namespace
