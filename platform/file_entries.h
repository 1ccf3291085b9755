// The entries of directories: whether a file is there and what it is, its
// length, delete and rename, the files of a directory, a new directory.
// Paths are looked up as ResolvePath says (path_lookup.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool FileExists(std::string_view path);
// What a path names, links followed.
enum class FileKind { kMissing, kRegular, kDirectory, kFifo, kDevice, kSocket };
FileKind KindOfFile(std::string_view path);
// "a file", "a directory", "a FIFO", "a device", "a socket"; "nothing".
std::string_view FileKindText(FileKind kind);
// True when two paths name the same file or directory (the same device and
// inode), however they are spelled, links followed; false when either is
// missing.
bool SameFile(std::string_view a, std::string_view b);
// True when the path names a regular file, links followed (not a directory,
// a FIFO or a device).
bool IsRegularFile(std::string_view path);
// True when the name itself is a symbolic link (whether or not it points to
// a file).
bool IsSymbolicLink(std::string_view path);
// True when the path names a regular file (links followed) that can be
// opened for reading: a directory, a FIFO or a device is no file to read.
bool FileReadable(std::string_view path);
std::int64_t FileLength(std::string_view path);  // 53 when missing
void DeleteFile(std::string_view path);          // 53 when missing
// As on DOS, a rename never overwrites: an existing target is error 58.
void RenameFile(std::string_view from, std::string_view to);
// Puts a file in the place of another in one step: a reader sees either the
// old target or the new one, never neither.
void RenameOver(std::string_view from, std::string_view to);

// True when the group or other users have any access to the file.
bool OpenToOthers(std::string_view path);
// The names of the plain files of a directory (links to files included),
// in byte order. 76 when the directory is missing.
std::vector<std::string> ListFiles(std::string_view directory);
// Makes a directory (readable by all, as the umask allows); nothing when it
// is there already. 76 when the directory it goes in is missing.
void MakeDirectory(std::string_view path);

}  // namespace platform
