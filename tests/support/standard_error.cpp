/*
 * Sends descriptor 2 into an anonymous temporary file while the object lives, and the destructor
 * restores the saved descriptor. Taken rereads that file from offset zero with pread, which leaves
 * the shared write position alone.
 */
#include "support/standard_error.h"

#include <stdio.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

StandardErrorCapture::StandardErrorCapture() {
  FILE* file = tmpfile();
  if (file == nullptr) throw std::runtime_error("tmpfile");
  file_ = dup(fileno(file));
  fclose(file);
  // The flush comes before the redirect so that earlier buffered output still goes to the old
  // target.
  fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  dup2(file_, STDERR_FILENO);
}

StandardErrorCapture::~StandardErrorCapture() {
  fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  close(file_);
}

std::string StandardErrorCapture::Taken() const {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace testsupport
