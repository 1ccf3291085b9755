// The names in the door's directories, listed once and kept.
//
// A name looked up without regard to case, or the temporaries left beside a
// file, take the names of the whole directory. Listing a crowded directory
// (a board's shared door directory, years of old bulletins) for every such
// look would make each lock of the game's files cost many readings of it, so
// a listing is kept and used again:
//
// - where the kernel reports every change to the directory (a local file
//   system, watched through inotify), for as long as the program runs, each
//   change applied as it is reported: a file another node made, or a name a
//   sysop spelled anew, is known at the next look;
// - on other file systems (a network file system does not report another
//   host's changes), only while a KeepListings scope lives. Nodes change the
//   game's files only under their lock, so what a session learned about
//   names while it holds the lock stays true until it lets go; the next lock
//   lists again.
//
// Without inotify (its limits reached) nothing is kept: every look lists, as
// the kernel cannot tell the door even of its own changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names in the directory that equal `name` without regard to case, in
// byte order; nothing when the directory cannot be read.
std::optional<std::vector<std::string>> NamesIgnoringCase(const std::string& directory,
                                                          std::string_view name);
// The names in the directory that start with `prefix`, case and all, in no
// particular order; nothing when the directory cannot be read. A prefix that
// starts with a dot (the door's temporaries are hidden names) is answered
// from the directory's few hidden names.
std::optional<std::vector<std::string>> NamesStartingWith(const std::string& directory,
                                                          std::string_view prefix);

// While one lives, listings are kept on every file system (see above).
// Scopes nest; the listings of unreporting file systems go when the last
// one ends.
class KeepListings {
 public:
  KeepListings();
  ~KeepListings();
  KeepListings(const KeepListings&) = delete;
  KeepListings& operator=(const KeepListings&) = delete;
};

namespace testseam {
// How many times a directory has been read from the disk so far.
int DirectoryReadings();
// Takes every file system for one that does not report changes (as a
// network file system), or each for what it is.
void TreatFileSystemsAsUnreported(bool unreported);
}  // namespace testseam

}  // namespace platform
