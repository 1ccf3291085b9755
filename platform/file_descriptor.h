// Open files as the file services of this layer use them: a descriptor
// closed when its scope ends, opens and whole reads and writes that go on
// through interrupted calls and raise errno as RuntimeError.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The mode of a new file, narrowed by the umask.
inline constexpr mode_t kNewFileMode = 0666;

// Closes a descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The descriptor, no longer closed here.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens a file (close-on-exec); errno as RuntimeError.
int OpenOrThrow(const std::string& path, int flags, mode_t mode = kNewFileMode);

// Writes every byte (a test's fault at each write call); a write that
// writes nothing is 61, the disk full.
void WriteAll(int fd, std::string_view bytes);

// The rest of an open file, up to `limit` bytes; a file that turns out
// longer (one that grows while it is read) is 75. `expected` is the length
// the file is thought to have: the text is read straight into a string of
// that size, and grown only if the file grew.
std::string ReadAll(int fd, std::int64_t limit, std::size_t expected = 0);

// Opens a file that is to be read as a file. The open never waits (a FIFO
// nobody writes would hold a blocking open for ever), and only a regular
// file is taken: a FIFO, a device or a directory is 75. The descriptor is
// left blocking, as a regular file's always behaves.
int OpenRegularFile(const std::string& path, int flags);

// Syncs a written file to disk (a test's fault first).
void SyncOrThrow(int fd);

// Calls visit with the name of each entry of an open directory, "." and
// ".." included, read a few at a time into a small buffer on the stack
// (opendir's buffer is 32 kB of heap); false when it cannot be read.
bool ForEachEntry(int directory, const std::function<void(std::string_view)>& visit);

}  // namespace platform
