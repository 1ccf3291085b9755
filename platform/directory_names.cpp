#include "platform/directory_names.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/text.h"

namespace platform {
namespace {

int readings = 0;
bool treatedAsUnreported = false;

// Directories whose listings are kept at once; the door works in one or
// two (its own, the board's node directory, the targets of a sysop's links).
constexpr std::size_t kMostKept = 8;

// What a watch reports: every name made, removed or renamed in the
// directory, and the directory itself going.
constexpr std::uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems changed only through this host's kernel, which therefore
// reports every change to a watched directory. A network file system (NFS,
// SMB, a cluster's) does not report another host's changes; nor may a file
// system in user space: they are not named here.
bool ReportsEveryChange(int directory) {
  constexpr unsigned long kZfsMagic = 0x2fc12fc1;
  struct statfs info {};
  if (treatedAsUnreported || fstatfs(directory, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case kZfsMagic:
      return true;
    default:
      return false;
  }
}

// True for a hidden name: the door's temporaries are hidden, and a board's
// directory holds few hidden names, so a look for them passes over the rest.
bool Hidden(std::string_view name) { return name.starts_with('.'); }

// One directory's names as last listed, with the changes reported since;
// the hidden names apart from the others, neither kept in any order.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  int watch = -1;
  bool reportsAll = false;  // kept for the whole program (see the header)
  std::vector<std::string> names;
  std::vector<std::string> hidden;

  // The names a name or prefix of that kind can match: a leading dot is no
  // letter, so hidden names match only hidden ones.
  std::vector<std::string>& Of(std::string_view name) { return Hidden(name) ? hidden : names; }
  const std::vector<std::string>& Of(std::string_view name) const {
    return Hidden(name) ? hidden : names;
  }

  void Add(std::string_view name) {
    std::vector<std::string>& kind = Of(name);
    if (std::find(kind.begin(), kind.end(), name) == kind.end()) kind.emplace_back(name);
  }
  void Remove(std::string_view name) {
    std::vector<std::string>& kind = Of(name);
    const auto at = std::find(kind.begin(), kind.end(), name);
    if (at == kind.end()) return;
    *at = std::move(kind.back());
    kind.pop_back();
  }
  std::vector<std::string> IgnoringCase(std::string_view name) const {
    std::vector<std::string> found;
    for (const std::string& entry : Of(name)) {
      if (SameIgnoringCase(entry, name)) found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  std::vector<std::string> StartingWith(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::vector<std::string>* kind : {&names, &hidden}) {
      if (!prefix.empty() && kind != &Of(prefix)) continue;
      for (const std::string& entry : *kind) {
        if (entry.starts_with(prefix)) found.push_back(entry);
      }
    }
    return found;
  }
};

// The names of an open directory; false when it cannot be read.
bool ReadNames(int directory, Listing& listing) {
  ++readings;
  return ForEachEntry(directory, [&](std::string_view name) {
    if (name != "." && name != "..") listing.Of(name).emplace_back(name);
  });
}

// A question a listing answers.
using Query = std::vector<std::string> (Listing::*)(std::string_view) const;

class Listings {
 public:
  // The answer of the directory's listing, kept or made, to `query` of
  // `argument`; nothing when the directory cannot be read.
  std::optional<std::vector<std::string>> Ask(const std::string& directory, Query query,
                                              std::string_view argument);
  void Enter() { ++scopes_; }
  void Leave();
  // A forked child shares the parent's inotify instance: were it to read
  // the reports, the parent would miss them. It starts afresh with its own.
  void ForgetInChild();

 private:
  int Notifier();
  int Watch(const std::string& directory);
  void Unwatch(int watch);
  void ApplyChanges(Listing* pending);
  void Apply(const inotify_event& event, Listing* pending);
  Listing* Kept(dev_t device, ino_t inode);
  void Keep(Listing listing);
  bool Fresh(const std::string& directory, Listing& fresh);

  std::vector<Listing> kept_;
  int notifier_ = -1;
  bool notifierTried_ = false;
  int scopes_ = 0;
};

Listings& TheListings() {
  static Listings listings;
  return listings;
}

// The inotify descriptor, made the first time it is needed; -1 when the
// system gives none (its limit of instances reached).
int Listings::Notifier() {
  if (!notifierTried_) {
    notifierTried_ = true;
    notifier_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    static const bool forgetsInChild =
        pthread_atfork(nullptr, nullptr, [] { TheListings().ForgetInChild(); }) == 0;
    if (!forgetsInChild && notifier_ >= 0) {
      close(std::exchange(notifier_, -1));
    }
  }
  return notifier_;
}

void Listings::ForgetInChild() {
  kept_.clear();  // the watches are the parent's: not removed
  if (notifier_ >= 0) close(std::exchange(notifier_, -1));
  notifierTried_ = false;
}

// A watch on the directory, -1 when none can be had.
int Listings::Watch(const std::string& directory) {
  const int notifier = Notifier();
  return notifier < 0 ? -1 : inotify_add_watch(notifier, directory.c_str(), kWatched);
}

void Listings::Unwatch(int watch) {
  if (watch >= 0) inotify_rm_watch(notifier_, watch);
}

Listing* Listings::Kept(dev_t device, ino_t inode) {
  for (Listing& listing : kept_) {
    if (listing.device == device && listing.inode == inode) return &listing;
  }
  return nullptr;
}

void Listings::Keep(Listing listing) {
  if (kept_.size() >= kMostKept) {
    Unwatch(kept_.front().watch);
    kept_.erase(kept_.begin());
  }
  kept_.push_back(std::move(listing));
}

// The changes reported since the last look, applied to the kept listings
// and to the one being made.
void Listings::ApplyChanges(Listing* pending) {
  if (notifier_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  while (true) {
    const ssize_t got = read(notifier_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      Apply(*event, pending);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// One reported change. When the queue overflowed, changes were lost: every
// listing is listed afresh. A directory that went (or whose watch did)
// loses its listing.
void Listings::Apply(const inotify_event& event, Listing* pending) {
  if (event.mask & IN_Q_OVERFLOW) {
    for (const Listing& listing : kept_) Unwatch(listing.watch);
    kept_.clear();
    if (pending != nullptr) Unwatch(std::exchange(pending->watch, -1));
    return;
  }
  Listing* listing = pending != nullptr && pending->watch == event.wd ? pending : nullptr;
  for (Listing& kept : kept_) {
    if (kept.watch == event.wd) listing = &kept;
  }
  if (listing == nullptr) return;
  const std::string_view name = event.len > 0 ? std::string_view(event.name) : "";
  if (event.mask & (IN_CREATE | IN_MOVED_TO)) listing->Add(name);
  if (event.mask & (IN_DELETE | IN_MOVED_FROM)) listing->Remove(name);
  if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
    Unwatch(listing->watch);  // gone already but for a move: then no more of it
    listing->watch = -1;
    std::erase_if(kept_, [](const Listing& l) { return l.watch < 0; });
  }
}

// A new listing of the directory, watched before it is read so that no
// change during the reading is missed (a change the reading saw already is
// applied again, to no effect); false when it cannot be read.
bool Listings::Fresh(const std::string& directory, Listing& fresh) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const Descriptor opened(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  fresh.device = info.st_dev;
  fresh.inode = info.st_ino;
  fresh.watch = Watch(directory);
  if (!ReadNames(fd, fresh)) {
    Unwatch(fresh.watch);
    return false;
  }
  ApplyChanges(&fresh);
  fresh.reportsAll = fresh.watch >= 0 && ReportsEveryChange(fd);
  return true;
}

std::optional<std::vector<std::string>> Listings::Ask(const std::string& directory, Query query,
                                                      std::string_view argument) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  ApplyChanges(nullptr);
  if (const Listing* kept = Kept(info.st_dev, info.st_ino)) return (kept->*query)(argument);
  Listing fresh;
  if (!Fresh(directory, fresh)) return std::nullopt;
  std::vector<std::string> answer = (fresh.*query)(argument);
  // Without a watch even the door's own changes would go unseen.
  if (fresh.watch >= 0 && (fresh.reportsAll || scopes_ > 0)) {
    Keep(std::move(fresh));
  } else {
    Unwatch(fresh.watch);
  }
  return answer;
}

void Listings::Leave() {
  if (--scopes_ > 0) return;
  for (const Listing& listing : kept_) {
    if (!listing.reportsAll) Unwatch(listing.watch);
  }
  std::erase_if(kept_, [](const Listing& l) { return !l.reportsAll; });
}

}  // namespace

std::optional<std::vector<std::string>> NamesIgnoringCase(const std::string& directory,
                                                          std::string_view name) {
  return TheListings().Ask(directory, &Listing::IgnoringCase, name);
}

std::optional<std::vector<std::string>> NamesStartingWith(const std::string& directory,
                                                          std::string_view prefix) {
  return TheListings().Ask(directory, &Listing::StartingWith, prefix);
}

KeepListings::KeepListings() { TheListings().Enter(); }

KeepListings::~KeepListings() { TheListings().Leave(); }

namespace testseam {
int DirectoryReadings() { return readings; }
void TreatFileSystemsAsUnreported(bool unreported) { treatedAsUnreported = unreported; }
}  // namespace testseam

}  // namespace platform
