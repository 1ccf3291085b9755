/*
 * Wraps a POSIX pseudo-terminal. The constructor opens and unlocks the master, records the slave's
 * name, holds one raw slave descriptor open and sets a 25 by 80 window. Send and the two read
 * methods work the non-blocking master by polling, and CloseMaster ends the far side.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

using Clock = std::chrono::steady_clock;

PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  slaveName_ = ptsname(master_);
  // Keep one slave descriptor open so that the pair lives until the test ends.
  slave_ = OpenSlave();
  SetWindowSize(25, 80);
}

PtyPair::~PtyPair() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

int PtyPair::OpenSlave() {
  int fd = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave");
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  // Raw mode turns off line editing and echo, so bytes pass to the program unchanged.
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

void PtyPair::SetWindowSize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyPair::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("write to pseudo-terminal failed");
    } else {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

std::string PtyPair::ReadAvailable(std::chrono::milliseconds quiet,
                                   std::chrono::milliseconds limit) {
  std::string out;
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    pollfd p{master_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(quiet.count()));
    // Stops on the first quiet period, a poll error or end of file; limit caps the total even
    // while data keeps arriving.
    if (ready <= 0 || !(p.revents & POLLIN)) break;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

std::string PtyPair::ReadUntil(std::string_view text, std::chrono::milliseconds limit) {
  std::string out;
  auto end = Clock::now() + limit;
  while (out.find(text) == std::string::npos && Clock::now() < end) {
    // Reads in short bursts and checks for the text after each one; a single burst can run up to
    // 200 ms past the overall limit.
    out += ReadAvailable(std::chrono::milliseconds(20), std::chrono::milliseconds(200));
  }
  return out;
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

}  // namespace testsupport
