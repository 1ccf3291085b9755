// Run-time errors and program end.
//
// Every failure below the door and the editor is one RuntimeError carrying a
// BASIC error number (the numbers sysops know from the error log), and the
// number of the place where it happened. It is caught in one place per
// program. ProgramEnd unwinds to main() so that files and the terminal are
// released on every way out.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace platform {

// BASIC error numbers raised by this layer.
namespace errc {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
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

class RuntimeError : public std::exception {
 public:
  // `detail` says what the number alone cannot (which descriptor, say); the
  // error log gives it a line of its own.
  explicit RuntimeError(int code, int location = 0, std::string detail = {});
  int code() const { return code_; }
  int location() const { return location_; }
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override;

 private:
  int code_;
  int location_;
  std::string detail_;
};

// Throws the RuntimeError for an errno value.
[[noreturn]] void ThrowErrno(int err, int location = 0);

// Thrown to end the program: main() catches it and returns exitCode.
struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace platform
