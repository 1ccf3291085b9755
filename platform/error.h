// The faults of the door and the editor.
//
// Every fault is a Fault: an exception that keeps the BASIC error number
// (the numbers sysops know from the error log), the number of the place
// where it happened, and a detail the number alone cannot say. The files
// and the platform raise RuntimeError; the league raises its own
// (league::LeagueError), named by its message, as is the web page's. A fault that ends the door
// is caught once, at the door program's top (game::RunDoor), and goes to
// the error trap; the editor catches it in its run. Nothing here ends the
// program: the ends of a session are values (doorkit::SessionEnd), and the
// programs return from main() on every way out, so that files and the
// terminal are released.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace platform {

// BASIC error numbers raised by this layer.
namespace errc {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errc

// The message shown for an error number; "Undefined error" for numbers
// without one.
std::string_view ErrorMessage(int code);

// The error number for an errno value (ENOENT 53, ENOTDIR 76, ENOSPC 61, ...).
int ErrorCodeForErrno(int err);

// The root of every fault. `detail` says what the number alone cannot
// (which descriptor, say); the error log gives it a line of its own.
class Fault : public std::exception {
 public:
  int code() const { return code_; }
  int location() const { return location_; }
  const std::string& detail() const { return detail_; }
  // The message of the error number.
  const char* what() const noexcept override;

 protected:
  Fault(int code, int location, std::string detail);

 private:
  int code_;
  int location_;
  std::string detail_;
};

// A run-time error of a file, a device or a value read.
class RuntimeError : public Fault {
 public:
  explicit RuntimeError(int code, int location = 0, std::string detail = {});
};

// A fault its message names (the league's, the web page's): said to the
// sysop as it stands, error 5 should one ever end a session.
class MessageFault : public Fault {
 public:
  explicit MessageFault(std::string message);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Throws the RuntimeError for an errno value.
[[noreturn]] void ThrowErrno(int err, int location = 0);

// The run-time error an exception that ends a run stands for: a fault's
// own number, place and detail; error 7 for memory that ran out; error 5
// for anything else the standard library throws.
RuntimeError RuntimeErrorOf(const std::exception& error);

}  // namespace platform
