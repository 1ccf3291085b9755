// This board's standing of the month, read from the door's own files: the
// players of "QLEXOR.USR" and the month of "QLEXOR.HI".
#pragma once

#include <string>

#include "league/packet.h"
#include "platform/clock.h"

namespace league {

// The month a month stamp ("03") stands for: the latest month of that
// number that is not after now (the door rolls the month over at the first
// round of a new month, so until then its files hold the month before).
// A stamp that is no month gives now's month.
YearMonth StampMonth(const std::string& stamp, YearMonth now);

// The players with at least one play, under the lock of the door's files:
// each name found once (the first record of a name counts, as the door finds
// it), trimmed; the counts as the record holds them, the best round not above
// the total and the total not above the plays times the best round (the
// figures a packet may carry). Without the door's files, no players and
// now's month.
struct BoardMonth {
  YearMonth month;
  std::vector<PlayerStanding> players;
};
BoardMonth ReadBoardMonth(const platform::Clock& clock);

}  // namespace league
