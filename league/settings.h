// The league settings of a door directory: "QLEAGUE.CFG" beside
// "QLEXOR.CFG", written by the sysop from what the league's coordinator
// sends. Lines of "Name = value"; blank lines and lines starting with ";"
// or "#" are passed over; names are found whatever their case.
//
//   League       = Northern Lights            the league's name, as every member writes it
//   Board        = 2:250/10                   this board's id, one of the members
//   Inbound      = /var/spool/ftn/inb         where the packets of the others arrive
//   Outbound     = /home/bbs/qlexor/league    where this board's packets are written
//   SecretKey    = QLEAGUE.KEY                this board's secret key (the default)
//   MinimumPlays = 3                          plays a player needs for the table (1 by default)
//   Attach       = /var/spool/ftn/outb 2      a BinkleyTerm-style outbound and its zone:
//                                             each packet is attached to every other member
//   Member       = <board id> <public key> <board name>     once per board, this one too
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "league/signing.h"
#include "platform/error.h"

namespace league {

inline constexpr std::string_view kSettingsFile = "QLEAGUE.CFG";
inline constexpr std::string_view kDefaultSecretKeyFile = "QLEAGUE.KEY";
inline constexpr std::size_t kMaxBoardNameBytes = 40;

// What keeps the league from working: a setting, a file, a key. Said to the
// sysop (the league command) or written to the league's log (in a game).
class LeagueError : public platform::MessageFault {
 public:
  using MessageFault::MessageFault;
};

struct Member {
  std::string id;
  std::string name;
  PublicKey key{};
};

// A Fidonet address, zone:net/node.point.
struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
};
// "2:250/10", "2:250/10.1", "2:250/10@fidonet"; nothing for anything else.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// A BinkleyTerm-style outbound: the directory of its default zone.
struct AttachOutbound {
  std::string directory;
  int zone = 0;
};

struct LeagueSettings {
  std::string league;
  std::string board;
  std::string inbound;
  std::string outbound;
  std::string secretKey{kDefaultSecretKeyFile};
  int minimumPlays = 1;
  std::optional<AttachOutbound> attach;
  std::vector<Member> members;

  const Member* FindMember(std::string_view id) const;
};

// The settings of a file's text, whole and consistent; LeagueError naming
// the line otherwise.
LeagueSettings ParseSettings(std::string_view text);
// Only the secret key's path, for a board that is still joining: every
// other line may be missing or unfinished.
std::string SecretKeyPathOf(std::string_view text);
// The board id the text names, "" when none.
std::string BoardIdOf(std::string_view text);

// True when the door directory holds a league settings file.
bool LeagueSettingsPresent();
// "QLEAGUE.CFG" of the door directory, parsed; LeagueError naming it when
// it cannot be read.
LeagueSettings LoadSettings();

}  // namespace league
