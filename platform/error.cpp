/*
 * Maps BASIC run-time error numbers to their messages and errno values to those numbers, and
 * builds the Fault family, which carries a number, a place and a detail. ThrowErrno turns a failed
 * system call into a RuntimeError through ErrorCodeForErrno. RuntimeErrorOf turns any exception
 * that ends a run back into one RuntimeError, so the error trap deals with a single type.
 */
#include "platform/error.h"

#include <cerrno>
#include <new>
#include <utility>

namespace platform {

namespace {

// The messages of the BASIC run-time error numbers.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {1, "NEXT without FOR"},      {2, "Syntax Error"},
    {3, "RETURN without GOSUB"},  {4, "Out of DATA"},
    {5, "Illegal Function Call"}, {6, "Overflow"},
    {7, "Out of Memory"},         {9, "Subscript out of range"},
    {10, "Duplicate Definition"}, {11, "Division by Zero"},
    {13, "Type Mismatch"},        {14, "Out of String Space"},
    {24, "Device Timeout"},       {26, "FOR without NEXT"},
    {29, "WHILE without WEND"},   {30, "WEND without WHILE"},
    {50, "FIELD overflow"},       {52, "Bad File Number"},
    {53, "File not found"},       {54, "Bad File Mode"},
    {55, "File already OPEN"},    {57, "Device I/O Error"},
    {58, "File Already Exists"},  {61, "Disk Full"},
    {62, "Input Past End"},       {63, "Bad record number"},
    {64, "Bad file name"},        {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},    {75, "Path/File access error"},
    {76, "Path not found"},
};

}  // namespace

// A linear search of the table, where the first entry with the number wins; numbers the table
// lacks, such as 8 or 0, fall through to the default.
std::string_view ErrorMessage(int code) {
  for (const auto& [number, message] : kMessages) {
    if (number == code) return message;
  }
  return "Undefined error";
}

// Several errno values share one number, and any value not listed here, EIO for one, becomes 57.
int ErrorCodeForErrno(int err) {
  switch (err) {
    case ENOENT: return errc::kFileNotFound;
    case ENOTDIR: return errc::kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return errc::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return errc::kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL: return errc::kBadFileName;
    case EEXIST: return errc::kFileAlreadyExists;
    case EMFILE:
    case ENFILE: return errc::kTooManyFiles;
    case EISDIR:
    case ENOTEMPTY:
    case ELOOP:
    case EBUSY:
    case ETXTBSY: return errc::kFileAccessError;
    default: return errc::kDeviceIoError;
  }
}

Fault::Fault(int code, int location, std::string detail)
    : code_(code), location_(location), detail_(std::move(detail)) {}

// The views ErrorMessage returns are of string literals, so data() is NUL-terminated and stays
// valid after the fault is gone.
const char* Fault::what() const noexcept { return ErrorMessage(code_).data(); }

RuntimeError::RuntimeError(int code, int location, std::string detail)
    : Fault(code, location, std::move(detail)) {}

MessageFault::MessageFault(std::string message)
    : Fault(errc::kIllegalFunctionCall, 0, {}), message_(std::move(message)) {}

void ThrowErrno(int err, int location) {
  throw RuntimeError(ErrorCodeForErrno(err), location);
}

// Fault is tested first, so every RuntimeError and MessageFault keeps its own number and place; a
// MessageFault gives 5 with an empty detail, since it passes none to Fault.
RuntimeError RuntimeErrorOf(const std::exception& error) {
  if (const auto* fault = dynamic_cast<const Fault*>(&error)) {
    return RuntimeError(fault->code(), fault->location(), fault->detail());
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return RuntimeError(errc::kOutOfMemory);
  }
  return RuntimeError(errc::kIllegalFunctionCall);
}

}  // namespace platform
