// Files read and written whole. Paths are looked up as ResolvePath says
// (path_lookup.h).
//
// ReplaceFile writes a temporary file beside the file and renames it over
// the old one, so that no reader ever sees half a file and a failed write
// leaves the old file whole. A name that is a symbolic link (or a chain of
// them) is followed: the file it points to is replaced and the link stays a
// link. The new file keeps the old one's mode (and owner, where the door may
// give it); a file the door may not write is 70, as DOS says of a read-only
// file.
//
// A file is read only when it is a regular file (links followed) of at most
// kWholeFileLimit bytes: a FIFO, a device (a link to /dev/zero), a directory
// or a larger file is error 75 at once, never a wait or an endless read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

std::string ReadWholeFile(std::string_view path);
inline constexpr std::int64_t kWholeFileLimit = std::int64_t{16} << 20;
void ReplaceFile(std::string_view path, std::string_view bytes);

// The files one operation replaces together (a round's lists and
// bulletins), each as ReplaceFile replaces it: every new file is written
// and synced before any takes its place, so that a failure while they are
// written leaves all of them as they were; then each takes its place, and
// each directory is synced once, after the last of them.
struct FileContent {
  std::string_view path;
  std::string_view bytes;
};
void ReplaceFiles(std::span<const FileContent> files);

// Appends to a file, creating it when missing (the error log).
void AppendToFile(std::string_view path, std::string_view bytes);
// Creates an empty file when there is none; leaves an existing one alone.
void TouchFile(std::string_view path);

// Who may read a file made by CreateNewFile.
enum class NewFileAccess {
  kShared,     // as the umask allows
  kOwnerOnly,  // the owner alone (a secret key), whatever the umask
};
// Creates a file that must not exist yet, with its whole content; false
// (and nothing written) when the name is taken. The file appears with its
// whole content, never empty or half written (where the file system cannot
// do that, a file that cannot be written whole is removed again).
bool CreateNewFile(std::string_view path, std::string_view bytes, NewFileAccess access);

}  // namespace platform
