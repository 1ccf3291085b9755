// The name the game knows the caller by. Boards that go by handles write the
// caller's real name and handle into the drop file; a sysop who would not
// publish real names on the scoreboard has the door use the handle.
#pragma once

#include "dropfiles/door_session.h"

namespace dropfiles {

// Which of the caller's names is the player's name.
enum class PlayerNameSource { kRealName, kHandle };

// With kHandle, UserName becomes the handle the drop file carries
// (UserAlias), when it has one that is not blank; otherwise, and with
// kRealName, the name the reader took stays. Only the player's name changes:
// the writers give the drop file back as the board wrote it.
void ChoosePlayerName(DoorSession& session, PlayerNameSource source);

}  // namespace dropfiles
