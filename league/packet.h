// A league packet: one board's standing for one month, signed with the
// board's key. The format is binary, little-endian, every length explicit:
//
//   header     8 bytes  "QLXLEAG" and Ctrl-Z (a DOS type stops there)
//              2 bytes  format version, 1
//              4 bytes  body length L
//   body       league name      1-byte length, 1 to 40 bytes (no control codes)
//              board id         1-byte length, 1 to 24 bytes of A-Z a-z 0-9 : / . @ _ -
//              month            2-byte year (2000 to 2999), 1-byte month (1 to 12)
//              sequence         8 bytes, above 0; grows with every packet of the board
//              player count     4 bytes, at most 4000
//              each player      1-byte name length, 1 to 20 bytes of name (names in
//                               strictly ascending byte order), 4-byte plays (1 to
//                               999, what a player's record holds), 4-byte total
//                               points (at most the plays times the best round:
//                               no round scores above the best), 4-byte best round
//                               (at most 32767, and not above the total)
//   signature  64 bytes, Ed25519 over every byte before it
//
// Nothing may follow the signature. The reader is a pure function from the
// bytes to a packet or the fault that makes them no packet; whether the
// packet is taken (its board, league, month, signature and sequence) is for
// the league state to say.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "league/signing.h"
#include "platform/clock.h"
#include "records/player_record.h"

namespace league {

inline constexpr std::size_t kMaxLeagueNameBytes = 40;
inline constexpr std::size_t kMaxBoardIdBytes = 24;
inline constexpr std::size_t kMaxPlayerNameBytes = 20;
inline constexpr std::size_t kMaxPlayers = 4000;
inline constexpr std::uint32_t kMaxRoundTotal = 32767;  // a round total is a 16-bit number
// A player's plays of the month as the player's record counts them.
inline constexpr std::uint32_t kMaxPlays = static_cast<std::uint32_t>(records::kMaxTotalPlays);
inline constexpr std::size_t kMaxPacketBytes = 160 * 1024;

// A calendar month.
struct YearMonth {
  int year = 2000;
  int month = 1;  // 1 to 12
  // Months since the year 0: consecutive months give consecutive numbers.
  int Index() const { return year * 12 + month - 1; }
  static YearMonth FromIndex(int index) { return {index / 12, index % 12 + 1}; }
  // "2026-03"
  std::string Text() const;
  friend auto operator<=>(const YearMonth& a, const YearMonth& b) {
    return a.Index() <=> b.Index();
  }
  friend bool operator==(const YearMonth& a, const YearMonth& b) {
    return a.Index() == b.Index();
  }
};

YearMonth MonthOf(const platform::LocalTime& time);

// One player's month on one board.
struct PlayerStanding {
  std::string name;
  std::uint32_t plays = 0;
  std::uint32_t points = 0;
  std::uint32_t best = 0;
  friend bool operator==(const PlayerStanding&, const PlayerStanding&) = default;
};

// What a packet says.
struct Standing {
  std::string league;
  std::string board;
  YearMonth month;
  std::uint64_t sequence = 0;
  std::vector<PlayerStanding> players;  // ascending by name
};

// A packet as read: what it says and its bytes, signature last.
struct Packet {
  Standing standing;
  std::string bytes;
  std::span<const std::uint8_t> Signed() const;
  Signature SignatureOf() const;
};

enum class PacketFault { kOversized, kMalformed };

// Why bytes are no packet.
struct PacketProblem {
  PacketFault fault = PacketFault::kMalformed;
  std::string detail;  // "player 3: best round above the total"
};

using PacketRead = std::variant<Packet, PacketProblem>;

PacketRead ReadPacket(std::string_view bytes);

// The packets found anywhere in damaged bytes: every stretch that begins as
// a packet's header and is as long as the header says, when it reads as a
// packet. (Whether one is signed by its board is for the state to say.)
std::vector<Packet> PacketsFoundIn(std::string_view bytes);

// The packet of a standing, signed. The players are put in name order;
// the standing must be one the reader takes (a board id and names as the
// format allows them).
std::string WritePacket(Standing standing, const SecretKey& key);

// True for a text of 1 to `most` bytes that holds none of the bytes no text
// from outside may bring to a screen or a log: the control codes 0 to 31
// and DEL.
bool PlainText(std::string_view text, std::size_t most);

// True when a board id is one the format carries.
bool ValidBoardId(std::string_view id);
// True when a league name is one the format carries.
bool ValidLeagueName(std::string_view name);

}  // namespace league
