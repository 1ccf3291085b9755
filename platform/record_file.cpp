#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/file_faults.h"
#include "platform/path_lookup.h"
#include "platform/serial_line.h"

namespace platform {

// The open(2) flags of a record file's open mode.
static int RecordOpenFlags(RecordOpen open) {
  switch (open) {
    case RecordOpen::kExisting:
      return O_RDWR;
    case RecordOpen::kExistingReadOnly:
      return O_RDONLY;
    case RecordOpen::kCreate:
      break;
  }
  return O_RDWR | O_CREAT;
}

RecordFile::RecordFile(std::string_view path, std::size_t recordLength, RecordOpen open)
    : length_(recordLength) {
  if (recordLength == 0) throw RuntimeError(errc::kIllegalFunctionCall);
  fd_ = OpenRegularFile(ResolvePath(path), RecordOpenFlags(open));
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);
}

std::int64_t RecordFile::RecordCount() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) ThrowErrno(errno);
  return info.st_size / static_cast<std::int64_t>(length_);
}

// The byte offset of record n; record numbers start at 1.
static off_t RecordOffset(std::int64_t n, std::size_t length) {
  const auto width = static_cast<std::int64_t>(length);
  if (n < 1 || n - 1 > INT64_MAX / width) throw RuntimeError(errc::kBadRecordNumber);
  return static_cast<off_t>((n - 1) * width);
}

void RecordFile::Read(std::int64_t n, std::span<std::uint8_t> records) const {
  if (records.empty() || records.size() % length_ != 0) {
    throw RuntimeError(errc::kIllegalFunctionCall);
  }
  const off_t offset = RecordOffset(n, length_);
  std::size_t done = 0;
  while (done < records.size()) {
    const ssize_t got = pread(fd_, records.data() + done, records.size() - done,
                              offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) throw RuntimeError(errc::kInputPastEnd);
    done += static_cast<std::size_t>(got);
  }
}

// The length of an open file.
static off_t OpenFileLength(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) ThrowErrno(errno);
  return info.st_size;
}

// The bytes [offset, offset + length) of an open file that lie before its
// end `fileLength`.
static std::string BytesBefore(int fd, off_t offset, std::size_t length, off_t fileLength) {
  if (offset >= fileLength) return {};
  std::string bytes(static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(length),
                                                              fileLength - offset)),
                    '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done,
                              offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void RecordFile::Write(std::int64_t n, std::span<const std::uint8_t> record) {
  if (record.size() != length_) throw RuntimeError(errc::kIllegalFunctionCall);
  const off_t offset = RecordOffset(n, length_);
  const off_t before = OpenFileLength(fd_);
  const std::string old = BytesBefore(fd_, offset, length_, before);
  while (true) {
    int err = FaultAt(FileStep::kWriteRecord);
    const ssize_t written = err != 0 ? -1 : pwrite(fd_, record.data(), length_, offset);
    if (written < 0 && err == 0) err = errno;
    if (err == EINTR) continue;
    if (err == 0 && static_cast<std::size_t>(written) == length_) return;
    // A short write means the disk filled up in the middle of the record.
    if (err == 0) err = ENOSPC;
    // A record that could not be written whole is put back as it was: the
    // bytes it overwrote restored, the bytes it added taken off, so that the
    // file holds whole records, old or new, never a mix.
    if (written > 0 && !old.empty()) (void)!pwrite(fd_, old.data(), old.size(), offset);
    if (offset + static_cast<off_t>(length_) > before) (void)!ftruncate(fd_, before);
    ThrowErrno(err);
  }
}

// ---------------------------------------------------------------------------
// RecordLock

// Locks or unlocks the bytes of record n on an open file description, so
// that the lock belongs to that open file and not to the process.
static void SetRecordLock(int fd, std::int64_t n, std::size_t length, short type) {
  if (type != F_UNLCK) WriteQueuedOnOpenLines();
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = RecordOffset(n, length);
  range.l_len = static_cast<off_t>(length);
  const int command = type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW;
  while (fcntl(fd, command, &range) != 0) {
    if (errno != EINTR) ThrowErrno(errno);
  }
}

RecordLock::RecordLock(const RecordFile& file, std::int64_t n) : file_(file), n_(n) {
  SetRecordLock(file_.fd_, n_, file_.length_, F_WRLCK);
}

RecordLock::~RecordLock() {
  try {
    SetRecordLock(file_.fd_, n_, file_.length_, F_UNLCK);
  } catch (const RuntimeError&) {
    // The lock goes with the file's descriptor when it is closed.
  }
}

}  // namespace platform
