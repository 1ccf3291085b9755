// Files of fixed-length records, and locks on one record. Paths are looked
// up as ResolvePath says (path_lookup.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// How a record file is opened. A board's own files (its users file, the
// drop files it wrote) must never be created by the door: a missing one is
// error 53 and stays missing.
enum class RecordOpen {
  kCreate,            // reading and writing; created empty when missing
  kExisting,          // reading and writing; 53 when missing
  kExistingReadOnly,  // reading only; 53 when missing
};

// A file of fixed-length records; record n lives at offset (n - 1) x length.
// Only a regular file (links followed) is opened; anything else is 75.
class RecordFile {
 public:
  RecordFile(std::string_view path, std::size_t recordLength,
             RecordOpen open = RecordOpen::kCreate);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::int64_t RecordCount() const;  // whole records only
  // Reads record n (1-based), or as many records from n on as `records`
  // holds (a whole number of them, one call for the lot); throws 62 past
  // the end of the file.
  void Read(std::int64_t n, std::span<std::uint8_t> records) const;
  // Writes record n with one write call.
  void Write(std::int64_t n, std::span<const std::uint8_t> record);

 private:
  friend class RecordLock;
  int fd_ = -1;
  std::size_t length_;
};

// An exclusive POSIX advisory lock on one record of an open record file
// (opened for writing), held for the lifetime of the object: a read, change
// and write of the record under it cannot interleave with another process's
// locked update of the same record. Other records stay free. It first lets
// the open caller's lines write what they have queued (WriteQueuedOnOpenLines,
// serial_line.h), as the FileLock of file_lock.h does.
class RecordLock {
 public:
  RecordLock(const RecordFile& file, std::int64_t n);
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  const RecordFile& file_;
  std::int64_t n_;
};

}  // namespace platform
