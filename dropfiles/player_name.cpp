/*
 * Sets UserName to the trimmed UserAlias only under kHandle, and only when that trimmed handle is
 * not empty.
 */
#include "dropfiles/player_name.h"

#include <string_view>

#include "platform/text.h"

namespace dropfiles {

void ChoosePlayerName(DoorSession& session, PlayerNameSource source) {
  const std::string_view handle = platform::Trim(session.UserAlias);
  if (source == PlayerNameSource::kHandle && !handle.empty()) {
    session.UserName = std::string(handle);
  }
}

}  // namespace dropfiles
