// DOS paths written by a board into its own files (PCBOARD.DAT names the
// users file as C:\PCB\MAIN\USERS) turned into paths on this host.
//
// Backslashes separate the parts of the path. A drive letter stands for the
// directory that the environment variable GATEWERKS_DRIVE_<letter> names
// (GATEWERKS_DRIVE_C=/srv/bbs/c puts C:\PCB\USERS at /srv/bbs/c/PCB/USERS);
// without that variable the letter is dropped, so C:\PCB\USERS is /PCB/USERS
// and C:USERS is USERS in the current directory. A path without a drive
// letter only has its separators turned. Case is left alone: every file
// service finds a name whatever its case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The value of an environment variable; empty when unset.
using EnvironmentLookup = std::function<std::string(std::string_view name)>;

// The host path of a DOS path. An empty lookup counts as no variable set.
std::string HostPath(std::string_view dosPath, const EnvironmentLookup& environment);

// The variable that maps a drive letter: "GATEWERKS_DRIVE_C" for 'c' or 'C'.
std::string DriveVariable(char driveLetter);

}  // namespace platform
