// A temporary directory for a test, removed with everything in it at the end;
// and files read and written whole.
#pragma once

#include <string>

namespace testsupport {

// The bytes of a file; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// A file made or replaced with `bytes`.
void WriteFile(const std::string& path, const std::string& bytes);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Runs the scope with the current directory changed to a path.
class ChangeDirectory {
 public:
  explicit ChangeDirectory(const std::string& path);
  ~ChangeDirectory();

 private:
  std::string old_;
};

}  // namespace testsupport
