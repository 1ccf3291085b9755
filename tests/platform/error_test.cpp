// Run-time errors: the messages sysops read in the error log and the error
// numbers of failing system calls.
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(ErrorMessageTest, TableOfMessages) {
  struct Case {
    int code;
    const char* message;
  };
  // Codes not in the table, whether inside its range (8), below it (0, -1) or above it (77), all
  // get "Undefined error".
  const Case cases[] = {
      {1, "NEXT without FOR"},       {5, "Illegal Function Call"},  {6, "Overflow"},
      {11, "Division by Zero"},      {24, "Device Timeout"},        {52, "Bad File Number"},
      {53, "File not found"},        {57, "Device I/O Error"},      {58, "File Already Exists"},
      {61, "Disk Full"},             {62, "Input Past End"},        {63, "Bad record number"},
      {64, "Bad file name"},         {67, "Too many files"},        {68, "Device unavailable"},
      {70, "Permission denied"},     {75, "Path/File access error"},
      {76, "Path not found"},        {8, "Undefined error"},        {0, "Undefined error"},
      {77, "Undefined error"},       {-1, "Undefined error"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ErrorMessage(c.code), c.message) << c.code;
}

TEST(ErrorCodeForErrnoTest, SystemFailuresGetTheirDosNumbers) {
  struct Case {
    int err;
    int code;
  };
  // Several errno values share one DOS number. ENOSPC, EDQUOT and EFBIG are all Disk Full (61),
  // and EACCES, EPERM and EROFS are all Permission denied (70).
  const Case cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}, {EACCES, 70},
      {EPERM, 70},  {EROFS, 70},   {EIO, 57},    {EISDIR, 75}, {ENAMETOOLONG, 64},
      {EMFILE, 67}, {ENFILE, 67},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ErrorCodeForErrno(c.err), c.code) << c.err;
}

TEST(RuntimeErrorTest, CarriesCodeLocationAndMessage) {
  // The second argument is the location; what() gives the same text as ErrorMessage for the code.
  const platform::RuntimeError error(53, 30);
  EXPECT_EQ(error.code(), 53);
  EXPECT_EQ(error.location(), 30);
  EXPECT_EQ(std::string(error.what()), "File not found");
  // Made with only a code, the error has location 0.
  EXPECT_EQ(platform::RuntimeError(8).location(), 0);
}

TEST(RuntimeErrorTest, ThrowErrnoRaisesTheMatchingError) {
  try {
    // The errno is mapped as ErrorCodeForErrno maps it, so EROFS gives 70, and the location 12 is
    // carried into the error.
    platform::ThrowErrno(EROFS, 12);
    FAIL() << "no error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), 70);
    EXPECT_EQ(error.location(), 12);
  }
}

}  // namespace
