// The DOS file services on Linux.
//
// Names are case-insensitive: every component of a path is matched against
// its directory without regard to case, so "QLEXOR.DIC" finds "qlexor.dic".
// A file that does not exist yet is created under the name as spelled.
// A program (an executable file starting with an ELF header or "#!") is
// never taken for a file: the door's own program kept in the door
// directory as "qlexor" is not the bulletin "QLEXOR", and a program spelled
// exactly as a file's name is refused with 70 rather than read, replaced,
// renamed or deleted.
// Failures throw RuntimeError with the DOS error number (53 file not found,
// 76 path not found, 70 permission denied, 61 disk full, 62 input past end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path as it stands on disk: each existing component in its on-disk
// spelling, the rest as given; the exact spelling wins over other cases.
// Throws 76 when a directory on the way is missing, 64 for an empty name,
// 70 when no file has the last component's name but a program is spelled
// exactly so (the door may neither use it nor make a file in its place).
std::string ResolvePath(std::string_view path);

bool FileExists(std::string_view path);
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

// Whole-file access. ReplaceFile writes a temporary file beside the file and
// renames it over the old one, so that no reader ever sees half a file and a
// failed write leaves the old file whole. A name that is a symbolic link (or
// a chain of them) is followed: the file it points to is replaced and the
// link stays a link. The new file keeps the old one's mode (and owner, where
// the door may give it); a file the door may not write is 70, as DOS says of
// a read-only file.
//
// A file is read only when it is a regular file (links followed) of at most
// kWholeFileLimit bytes: a FIFO, a device (a link to /dev/zero), a directory
// or a larger file is error 75 at once, never a wait or an endless read.
std::string ReadWholeFile(std::string_view path);
inline constexpr std::int64_t kWholeFileLimit = std::int64_t{16} << 20;
void ReplaceFile(std::string_view path, std::string_view bytes);

// A replacement killed half-way can leave its temporary file (".NAME.<pid>.
// <n>.tmp" beside the file). ReplaceFile clears those of processes that no
// longer run before it writes; an operation that holds the lock all writers
// of a file take clears them whoever made them, since no writer can be busy.
enum class LeftoverOwners { kEndedProcesses, kAnyProcess };
void ClearLeftoverTemporaries(std::string_view path, LeftoverOwners owners);
// Appends to a file, creating it when missing (the error log).
void AppendToFile(std::string_view path, std::string_view bytes);
// Creates an empty file when there is none; leaves an existing one alone.
void TouchFile(std::string_view path);

// Where a text ends: at its first Ctrl-Z, as DOS texts do, or at its last
// byte (a Ctrl-Z is then a character like any other).
enum class TextEnd { kAtCtrlZ, kAtLastByte };

// Who may read a file made by CreateNewFile.
enum class NewFileAccess {
  kShared,     // as the umask allows
  kOwnerOnly,  // the owner alone (a secret key), whatever the umask
};
// Creates a file that must not exist yet, with its whole content; false
// (and nothing written) when the name is taken. A file that cannot be
// written whole is removed again.
bool CreateNewFile(std::string_view path, std::string_view bytes, NewFileAccess access);
// True when the group or other users have any access to the file.
bool OpenToOthers(std::string_view path);
// The names of the plain files of a directory (links to files included),
// in byte order. 76 when the directory is missing.
std::vector<std::string> ListFiles(std::string_view directory);
// Makes a directory (readable by all, as the umask allows); nothing when it
// is there already. 76 when the directory it goes in is missing.
void MakeDirectory(std::string_view path);
// The path from the root, through the current directory when it is
// relative; each existing component in its on-disk spelling.
std::string AbsolutePath(std::string_view path);

// The lines of a DOS text: a line ends at CR (with the LF after it), or at a
// lone LF; a Ctrl-Z ends the text unless told otherwise. A last line without
// a line end counts; a text that ends with a line end has no empty line
// after it.
class TextLines {
 public:
  explicit TextLines(std::string text, TextEnd end = TextEnd::kAtCtrlZ);
  bool AtEnd() const;
  // The next whole line, blanks included. Throws 62 past the end.
  std::string ReadLine();
  // The same, and the line end that followed it ("\r\n", "\r", "\n", or ""
  // for a last line without one) into `lineEnd`.
  std::string ReadLine(std::string& lineEnd);
  // The next item: blanks before it skipped; a quoted item runs to the
  // closing quote; a plain item runs to a comma or the line end (blanks
  // after it kept). The comma or line end after the item is consumed. An
  // empty line gives an empty item. Items are read across line ends.
  // Throws 62 past the end.
  std::string ReadItem();
  // The next number item: blanks skipped; it ends at a comma, a blank or the
  // line end (a quoted item is read whole); its leading number, 0 for none.
  double ReadNumber();

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// A text file read whole at open.
class TextFileReader : public TextLines {
 public:
  explicit TextFileReader(std::string_view path);  // 53 when missing
};

// The text of lines joined with CR LF after each.
std::string CrLfLines(std::span<const std::string> lines);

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
  // Reads record n (1-based); throws 62 past the end of the file.
  void Read(std::int64_t n, std::span<std::uint8_t> record) const;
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
// locked update of the same record. Other records stay free.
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

// An exclusive POSIX advisory lock on a lock file, held for the lifetime of
// the object. Nodes of a multi-node BBS that share a directory serialise
// their operations on the shared files with it. The lock belongs to this
// object's open file (not to the process), so nested locks from one process
// on the same file wait for each other: take it once per operation.
//
// A hang-up signal (SIGHUP, SIGTERM; see signals.h) ends the wait: the door
// must not hang on another node while its caller is gone. The wait then
// throws HangupWhileWaiting and nothing has been locked.
//
// Both locks first let the open caller's lines write what they have queued
// (WriteQueuedOnOpenLines, serial_line.h).
class FileLock {
 public:
  explicit FileLock(std::string_view lockFilePath);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// Thrown by a lock wait that a hang-up signal ended; the door takes it for a
// loss of carrier.
struct HangupWhileWaiting {};

// The steps of the writes of this layer, for tests that make one of them
// fail (an I/O error) or end the process there (a kill). Never set outside
// tests: the hook is one pointer for the whole process.
enum class FileStep {
  kCreateTemporary,  // the temporary file of a replacement is made
  kWrite,            // before each write call of a replacement or an append
  kSync,             // the temporary file is synced
  kNameTemporary,    // an unnamed temporary file is given its name
  kRename,           // the temporary file takes the place of the file
  kWriteRecord,      // before a record is written
};
namespace testseam {
// Returns 0 to let the step go on, or an errno value the step fails with.
using FaultHook = int (*)(FileStep step);
void SetFaultHook(FaultHook hook);  // nullptr removes it
}  // namespace testseam

}  // namespace platform
