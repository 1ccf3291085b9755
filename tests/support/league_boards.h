// Boards of a test league: each with keys of its own, the settings file a
// sysop would write for it, and a door directory that holds its league (the
// settings, the secret key readable by its owner only, the inbound "in" and
// the outbound "out") and its month of play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "league/packet.h"
#include "league/settings.h"
#include "league/signing.h"

namespace testsupport {

struct TestBoard {
  std::string id;
  std::string name;
  league::SecretKey key = league::SecretKey::Generate();

  // Its line of the members list.
  std::string MemberLine() const;
};

// "QLEAGUE.CFG" of board `self` in a league of `boards` (their member lines
// in order), with the inbound "in", the outbound "out", the minimum of one
// play and any further lines.
std::string LeagueSettingsText(std::string_view league, const TestBoard& self,
                               const std::vector<TestBoard>& boards, std::string_view more = "");

// The league of board `self` put into a door directory: its settings,
// "QLEAGUE.KEY" (mode 600) and the two directories.
void PrepareLeagueDirectory(const std::string& directory, std::string_view league,
                            const TestBoard& self, const std::vector<TestBoard>& boards,
                            std::string_view more = "");

// The door's own files of a month of play in a door directory: "QLEXOR.HI"
// with the month's stamp and "QLEXOR.USR" with a record for each player.
void WriteDoorMonth(const std::string& directory, int month,
                    const std::vector<league::PlayerStanding>& players);

}  // namespace testsupport
