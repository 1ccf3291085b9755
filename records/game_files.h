// The game's shared files in the door directory, and the one lock that
// serialises the nodes of a multi-node board while they change them.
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

#include <string_view>

#include "platform/file_lock.h"

namespace records {

inline constexpr std::string_view kPlayerFile = "QLEXOR.USR";
inline constexpr std::string_view kHighScoreFile = "QLEXOR.HI";
inline constexpr std::string_view kAveragesFile = "QLEXOR.AVG";
inline constexpr std::string_view kBestScoresFile = "QLEXOR.TOT";
// A new best-scores list not yet in place; the door itself replaces the list
// in one step, so this is only found where an earlier run was killed.
inline constexpr std::string_view kBestScoresNewFile = "QLEXOR.TMP";
inline constexpr std::string_view kColourBulletin = "QLEXORG";
inline constexpr std::string_view kPlainBulletin = "QLEXOR";
inline constexpr std::string_view kOldColourBulletin = "QLEXORG.Old";
inline constexpr std::string_view kOldPlainBulletin = "QLEXOR.Old";
inline constexpr std::string_view kLockFile = "QLEXOR.LCK";

// Held for one operation on the shared files. Taking it first clears the
// temporary files of killed replacements and finishes a best-scores list
// left in "QLEXOR.TMP". A hang-up while waiting for it ends the wait
// (platform::HangupWhileWaiting).
class GameFilesLock {
 public:
  GameFilesLock();

 private:
  platform::FileLock lock_;
};

}  // namespace records
