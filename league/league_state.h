// What a board has taken from the league: for each member board and month,
// the newest packet (by its sequence number; between two of one number, the
// one whose bytes sort last), for the months from last month to next month.
// Taking is order-independent and idempotent: the same packets, in any
// order, any number of times, leave the same state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "league/packet.h"
#include "league/settings.h"

namespace league {

// Months a board keeps and takes packets for, around its own month: last
// month (late packets of a month just ended) to next month (a board whose
// clock is a little ahead at a month's end).
inline constexpr int kMonthsBack = 1;
inline constexpr int kMonthsAhead = 1;

// True when a board keeps and takes packets of the month.
bool MonthKept(YearMonth month, YearMonth now);

enum class Verdict {
  kTaken,      // new, or newer than the one taken before
  kDuplicate,  // the very packet already taken: changes nothing
  kOlder,      // not newer than the one taken from its board for its month
  kRejected,   // not the league's members' for a month kept; reason says why
};

struct Decision {
  Verdict verdict = Verdict::kRejected;
  std::string reason;  // for kOlder and kRejected: "bad signature", ...
};

// Whether a packet's signature is checked: always for a packet that
// arrives; a packet read back from the state file was checked when it was
// taken.
enum class Signed { kCheck, kCheckedBefore };

// Why a packet is not one of this league's members' for a month it keeps,
// checked in this order: another league, a board not among the members, a
// bad signature, a month too far from now; "" when it is.
std::string AdmissionFault(const Packet& packet, const LeagueSettings& settings, YearMonth now,
                           Signed check = Signed::kCheck);

class LeagueState {
 public:
  using Key = std::pair<std::string, int>;  // board id, month index

  // The sequence number of the newest packet this board wrote; 0 before
  // its first.
  std::uint64_t lastSequence = 0;

  // Takes a packet that AdmissionFault lets in, or says why not.
  Decision Take(Packet packet, const LeagueSettings& settings, YearMonth now,
                Signed check = Signed::kCheck);

  const std::map<Key, Packet>& taken() const { return taken_; }
  // The standings taken for a month, one per board, in board id order.
  std::vector<const Standing*> StandingsOf(YearMonth month) const;

 private:
  std::map<Key, Packet> taken_;
};

// The sequence number of the newest packet of `board` the state holds; 0
// when it holds none.
std::uint64_t NewestSequenceOf(const LeagueState& state, std::string_view board);

// The state file's bytes: "QLXSTAT" and Ctrl-Z, a 2-byte version (2), the
// fingerprint of the members list and their keys (a 1-byte length and its
// text), the 8-byte last sequence, a 4-byte count and each packet after its
// 4-byte length (little-endian), and last the checksum of every byte before
// it (signing.h), so that damage anywhere in the file is seen.
std::string FormatState(const LeagueState& state, const LeagueSettings& settings);
// The state of a file's bytes, every packet taken again under today's
// settings, so that the packets of a board that left the league and of
// months gone by are dropped; their signatures are checked again only when
// the members list or a key has changed since (or the file is of version 1,
// which had no checksum). Nothing when the bytes are no state file, or a
// damaged one.
std::optional<LeagueState> ParseState(std::string_view bytes, const LeagueSettings& settings,
                                      YearMonth now);
// What is still sound in a damaged state file: every packet found in it
// that reads whole and is signed by its board, taken under today's
// settings; the last sequence that of this board's own newest packet among
// them (the field that held it is as doubtful as the rest).
LeagueState SalvageState(std::string_view bytes, const LeagueSettings& settings, YearMonth now);

// The next sequence number: above the last, and never below the time as
// YYYYMMDDhhmmss, so that a board whose state was lost still writes packets
// newer than its old ones.
std::uint64_t NextSequence(std::uint64_t last, const platform::LocalTime& now);

}  // namespace league
