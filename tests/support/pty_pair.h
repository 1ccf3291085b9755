// A pseudo-terminal pair for tests: the test holds the master side (the far
// end of the caller's line, or the sysop's terminal) and hands the slave's
// name to the program under test.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace testsupport {

class PtyPair {
 public:
  PtyPair();  // master opened non-blocking; slave raw, not opened here
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  const std::string& slaveName() const { return slaveName_; }
  // Opens the slave side (non-blocking, no controlling terminal), raw.
  int OpenSlave();
  void SetWindowSize(int rows, int columns);

  // Writes bytes into the master (they arrive as input on the slave).
  void Send(std::string_view bytes);
  // Everything available within the time-out (returns when nothing more
  // arrives for `quiet`).
  std::string ReadAvailable(std::chrono::milliseconds quiet = std::chrono::milliseconds(50),
                            std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
  // Reads until `text` has arrived or the limit passes; returns all read.
  std::string ReadUntil(std::string_view text,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Closes the master: the far end hangs up.
  void CloseMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

}  // namespace testsupport
