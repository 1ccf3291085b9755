#include "records/game_files_lock.h"

#include "platform/temporary_file.h"
#include "records/game_files.h"
#include "records/lists.h"

namespace records {
namespace {

// Every shared file the door replaces whole.
constexpr std::string_view kReplacedFiles[] = {
    kPlayerFile,    kHighScoreFile,     kAveragesFile,     kBestScoresFile,
    kBestScoresNewFile, kColourBulletin, kPlainBulletin,   kOldColourBulletin,
    kOldPlainBulletin,
};

}  // namespace

// Under the lock no other node is in the middle of a replacement, so every
// temporary file found was left by a node that was killed.
GameFilesLock::GameFilesLock() : lock_(kLockFile) {
  for (const std::string_view name : kReplacedFiles) {
    platform::ClearLeftoverTemporaries(name, platform::LeftoverOwners::kAnyProcess);
  }
  unlocked::FinishBestScores();
}

}  // namespace records
