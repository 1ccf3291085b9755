// The caller's end of the line in tests: a pseudo-terminal whose slave the
// door opens as its port, and a reader that collects everything the door
// sends, as a caller's terminal would, so that a long send never waits on a
// full pseudo-terminal.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "support/pty_pair.h"

namespace testsupport {

class CallerEnd {
 public:
  CallerEnd();
  ~CallerEnd();
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  PtyPair& pty() { return pty_; }
  // Everything received so far (waits until the line has been quiet for a
  // moment, so that bytes still in the pseudo-terminal arrive first).
  std::string Received();
  // Forgets what has been received so far.
  void ClearReceived();
  // Bytes typed by the caller; waits (at most two seconds) until they can be
  // read on `doorHandle`, the door's side of the line.
  void Send(std::string_view bytes, int doorHandle);
  // The bells received so far.
  int Bells();
  // The caller hangs up. The reader stops first: a descriptor still held by
  // its poll would keep the line up until that poll returned.
  void HangUp();

 private:
  void Drain();
  PtyPair pty_;
  std::mutex mutex_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace testsupport
