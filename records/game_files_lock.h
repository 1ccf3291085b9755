// The one lock that serialises the nodes of a multi-node board while they
// change the game's shared files (game_files.h).
//
// Every operation that reads and then changes a shared file holds
// GameFilesLock for its whole duration. The lock belongs to its open file,
// so a second lock taken inside the same process would wait for the first:
// take it once per operation, and call the functions of the `unlocked`
// namespaces from inside a locked operation.
//
// A node killed in the middle of an operation leaves every file whole (each
// is replaced in one step), but it can leave the temporary file of a
// replacement, or a new best-scores list not yet in place. The next
// operation under the lock clears or finishes what it left.
#pragma once

#include "platform/directory_names.h"
#include "platform/file_lock.h"

namespace records {

// Held for one operation on the shared files. Taking it first clears the
// temporary files of killed replacements and finishes a best-scores list
// left in "QLEXOR.TMP". A hang-up while waiting for it ends the wait
// (platform::HangupWhileWaiting). While it is held, what the door learns
// of the names in a directory is kept (platform::KeepListings): no other
// node changes the game's files meanwhile, so the directory is listed at
// most once under the lock, whatever the number of names looked up.
class GameFilesLock {
 public:
  GameFilesLock();

 private:
  platform::FileLock lock_;
  platform::KeepListings listings_;  // inside the lock: made after it, gone before it
};

}  // namespace records
