// The names of the game's files in the door directory: the player file, the
// high-score file, the two lists and the bulletins the door shares with the
// other nodes of its board, and the lock file they take turns through
// (game_files_lock.h).
#pragma once

#include <string_view>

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

}  // namespace records
