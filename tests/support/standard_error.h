// What a piece of code writes on standard error, taken while an object of
// this class lives (standard error goes to a file of its own meanwhile).
#pragma once

#include <string>

namespace testsupport {

class StandardErrorCapture {
 public:
  StandardErrorCapture();
  ~StandardErrorCapture();  // standard error goes back where it was
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Everything written on standard error so far.
  std::string Taken() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace testsupport
