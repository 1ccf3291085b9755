// How the door's names find files on Linux.
//
// Names are case-insensitive: every component of a path is matched against
// its directory without regard to case, so "QLEXOR.DIC" finds "qlexor.dic".
// A file that does not exist yet is created under the name as spelled.
// A program (an executable file starting with an ELF header or "#!") is
// never taken for a file: the door's own program kept in the door
// directory as "qlexor" is not the bulletin "QLEXOR", and a program spelled
// exactly as a file's name is refused with 70 rather than read, replaced,
// renamed or deleted.
// Every file service of this layer looks its paths up so. Failures throw
// RuntimeError with the DOS error number (53 file not found, 76 path not
// found, 70 permission denied, 61 disk full, 62 input past end).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The path as it stands on disk: each existing component in its on-disk
// spelling, the rest as given; the exact spelling wins over other cases.
// Throws 76 when a directory on the way is missing, 64 for an empty name,
// 70 when no file has the last component's name but a program is spelled
// exactly so (the door may neither use it nor make a file in its place).
std::string ResolvePath(std::string_view path);

// The path from the root, through the current directory when it is
// relative; each existing component in its on-disk spelling.
std::string AbsolutePath(std::string_view path);

// The file a name stands for at the end of its symbolic links, each
// relative target taken from the directory of its link. A name that does
// not exist (or a link to a file not made yet) is where the file will be.
std::string FollowLinks(std::string path);

// The parts of a path as it stands on disk (no lookup): a name inside a
// directory ("" is the current one), the directory of a path ("." for a
// bare name) and its last component.
std::string JoinPath(const std::string& directory, const std::string& name);
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// True when the path names a directory, links followed.
bool IsDirectory(const std::string& path);

}  // namespace platform
