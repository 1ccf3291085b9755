/*
 * Records every descriptor open at startup with its kind, device and inode, so a number named
 * later can be checked against what was really inherited. `OpenNow` reads `/proc/self/fd`, or,
 * without it, probes every number below the open-file limit. `KindOf` runs `fstat` again and
 * compares device and inode, so a number since reused for another file reads as not handed over.
 * `WhyNoCaller` turns a kind into the tail of an error message.
 */
#include "platform/inherited_descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/file_descriptor.h"

namespace platform {

namespace {

// Where no /proc is mounted (a board's chroot), the numbers up to the
// process's limit are tried one by one, as far as this.
constexpr rlim_t kMostDescriptorsTried = 65536;

bool IsTerminal(int fd) {
  termios tio{};
  return tcgetattr(fd, &tio) == 0;
}

int SocketOption(int fd, int option) {
  int value = 0;
  socklen_t length = sizeof value;
  // On failure this returns -1, so a failed `SO_TYPE` reads as a non-stream socket and a failed
  // `SO_ACCEPTCONN` as not listening.
  return getsockopt(fd, SOL_SOCKET, option, &value, &length) == 0 ? value : -1;
}

bool Connected(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  // The peer address is discarded; only whether a peer exists matters.
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

DescriptorKind KindOfSocket(int fd) {
  // The type is tested first, so every socket that is not a stream lands in `kDatagramSocket`,
  // whatever else it is.
  if (SocketOption(fd, SO_TYPE) != SOCK_STREAM) return DescriptorKind::kDatagramSocket;
  if (SocketOption(fd, SO_ACCEPTCONN) == 1) return DescriptorKind::kListeningSocket;
  return Connected(fd) ? DescriptorKind::kSocket : DescriptorKind::kUnconnectedSocket;
}

DescriptorKind KindOfStat(int fd, const struct stat& st) {
  if (S_ISSOCK(st.st_mode)) return KindOfSocket(fd);
  // Files, pipes, directories and non-terminal devices all become `kOther`.
  if (S_ISCHR(st.st_mode) && IsTerminal(fd)) return DescriptorKind::kTerminal;
  return DescriptorKind::kOther;
}

// The numbers worth trying when the open descriptors cannot be listed.
int HighestPossible() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return static_cast<int>(kMostDescriptorsTried);
  }
  // For example, a soft limit of 1024 tries 0 to 1023, while a limit of 1,000,000 is capped at
  // 65536.
  return static_cast<int>(std::min(limit.rlim_cur, kMostDescriptorsTried));
}

// The open descriptors as the kernel lists them, without the listing's own;
// false when there is no list to read.
template <typename Visit>
bool ListOpen(Visit visit) {
  // The listing takes a descriptor number of its own, which is skipped below.
  const int own = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  const Descriptor listing(own);
  return ForEachEntry(own, [&](std::string_view name) {
    int fd = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    // Names such as "." and ".." fail the parse or leave bytes unread, so they are skipped.
    if (error != std::errc() || end != name.data() + name.size() || fd == own) return;
    visit(fd);
  });
}

}  // namespace

InheritedDescriptors InheritedDescriptors::OpenNow() {
  InheritedDescriptors found;
  auto note = [&found](int fd) { found.Note(fd); };
  if (!ListOpen(note)) {
    // Numbers that are not open fail `fstat` in `Note` and are left out.
    for (int fd = 0, last = HighestPossible(); fd < last; ++fd) note(fd);
  }
  return found;
}

void InheritedDescriptors::Note(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  noted_.push_back({fd, KindOfStat(fd, st), static_cast<std::uint64_t>(st.st_dev),
                    static_cast<std::uint64_t>(st.st_ino)});
}

DescriptorKind InheritedDescriptors::KindOf(int fd) const {
  const auto it =
      std::find_if(noted_.begin(), noted_.end(), [fd](const Noted& n) { return n.fd == fd; });
  struct stat st {};
  // A number never noted, or one closed since, counts as not handed over.
  if (it == noted_.end() || fstat(fd, &st) != 0) return DescriptorKind::kNotHandedOver;
  const bool same = static_cast<std::uint64_t>(st.st_dev) == it->device &&
                    static_cast<std::uint64_t>(st.st_ino) == it->inode;
  // For example, socket 3 closed and reopened as a log file has a different device or inode, so it
  // reads as `kNotHandedOver`.
  return same ? it->kind : DescriptorKind::kNotHandedOver;
}

const char* WhyNoCaller(DescriptorKind kind) {
  switch (kind) {
    case DescriptorKind::kNotHandedOver: return " was not open when the program started";
    case DescriptorKind::kListeningSocket: return " is a listening socket, not a connection";
    case DescriptorKind::kUnconnectedSocket: return " is a socket with no connection";
    case DescriptorKind::kDatagramSocket: return " is a datagram socket, not a stream connection";
    case DescriptorKind::kOther: return " is not a socket or a terminal";
    case DescriptorKind::kSocket:
    case DescriptorKind::kTerminal: return nullptr;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

}  // namespace platform
