// What the host is like for a door, found out without changing anything: what
// a descriptor is now, whether this process may write a file where a name
// stands, whether another process holds a lock file, how much room the door
// directory's disk and the process's file size limit leave. The check a
// sysop runs before the first caller asks these; nothing here opens a file
// for writing, creates one or takes a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What an open descriptor is.
enum class DescriptorNature {
  kClosed,
  kTerminal,   // a character device that answers as a terminal
  kSocket,
  kPipe,       // a pipe or a FIFO
  kFile,       // a regular file
  kDevice,     // another character or block device (/dev/null)
  kDirectory,
};

struct DescriptorFacts {
  DescriptorNature nature = DescriptorNature::kClosed;
  // What the system names it ("/dev/pts/3", "/dev/null", "socket:[4711]");
  // "" when it cannot tell.
  std::string name;
};
DescriptorFacts DescribeDescriptor(int fd);

// How the door writes a file: replaced whole (a new file written beside it
// and renamed over it, so the directory must take new files), or changed in
// place (records, appends; a missing file is created in its directory).
enum class WriteWay { kReplaced, kInPlace };

// Whether this process (its effective user) may write the file a door-
// directory name stands for, names found whatever their case and symbolic
// links followed to the file they point to.
enum class WriteAccess {
  kMayWrite,
  kFileReadOnly,        // the file is there and may not be written
  kDirectoryReadOnly,   // the directory the file is (or would be) in takes no new file
  kNoDirectory,         // a directory on the way is missing
  kProgramInTheWay,     // a program is spelled exactly as the file's name
  kNotAFile,            // a directory, a FIFO or a device stands there
};
WriteAccess WriteAccessOf(std::string_view path, WriteWay way);

// True when this process may open the file (a device) for reading and
// writing.
bool MayReadAndWrite(std::string_view path);

// True when this process may make new files in the directory.
bool MayMakeFilesIn(std::string_view directory);

// True when another process holds a lock on the lock file now; false when
// it is free or missing. Nothing is locked.
bool LockHeldElsewhere(std::string_view lockFilePath);

// The bytes an unprivileged process may still write on the file system of
// a directory; nothing when the system cannot tell.
std::optional<std::uint64_t> FreeBytesAt(std::string_view directory);
// The largest file this process may write (RLIMIT_FSIZE); nothing when
// unlimited.
std::optional<std::uint64_t> FileSizeLimit();

}  // namespace platform
