#include "platform/dos_path.h"

#include <algorithm>

namespace platform {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "X:" at the start of a path.
bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

std::string ForwardSlashes(std::string_view path) {
  std::string host(path);
  std::replace(host.begin(), host.end(), '\\', '/');
  return host;
}

// A drive's directory with the rest of the path below it: the drive stands
// for the directory, so the rest counts from there whether or not it starts
// with a separator.
std::string BelowDirectory(std::string directory, std::string_view rest) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (rest.empty()) return directory;
  if (directory.back() == '/') return directory + std::string(rest);
  return directory + "/" + std::string(rest);
}

}  // namespace

std::string DriveVariable(char driveLetter) {
  return std::string("GATEWERKS_DRIVE_") + UpperLetter(driveLetter);
}

std::string HostPath(std::string_view dosPath, const EnvironmentLookup& environment) {
  if (!HasDriveLetter(dosPath)) return ForwardSlashes(dosPath);
  const std::string rest = ForwardSlashes(dosPath.substr(2));
  const std::string drive = environment ? environment(DriveVariable(dosPath[0])) : "";
  if (!drive.empty()) return BelowDirectory(drive, rest);
  // No directory for the drive: the rest of the path stands on its own,
  // from the root when it starts with a separator.
  return rest.empty() ? "." : rest;
}

}  // namespace platform
