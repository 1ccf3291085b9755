/*
 * Keeps, for each member board and month, the one packet a board accepts, and writes and reads
 * that collection as the state file. Take runs AdmissionFault, then compares the packet with the
 * one already held under its (board, month index) key, so the result depends only on which packets
 * were offered. FormatState writes each held packet's bytes after a fingerprint of the members,
 * with a checksum at the end. ParseState passes each stored packet back through Take under today's
 * settings and month. SalvageState does the same for whatever packets PacketsFoundIn finds in
 * damaged bytes. NextSequence gives this board's own sequence numbers.
 */
#include "league/league_state.h"

#include <algorithm>

#include "league/byte_codec.h"
#include "league/signing.h"

namespace league {
namespace {

constexpr std::string_view kStateMagic{"QLXSTAT\x1a", 8};
// Version 1 had no checksum; it is still read, every signature checked.
constexpr std::uint16_t kUncheckedVersion = 1;
constexpr std::uint16_t kStateVersion = 2;

// True when a packet replaces the one taken before it: a higher sequence
// number, or the same number and bytes that sort last (two packets of one
// number are only made by a board whose state was lost in the same second;
// the rule picks the same one on every board).
bool Supersedes(const Packet& incoming, const Packet& taken) {
  // The sequence decides first. The byte comparison only breaks ties, using std::string's
  // lexicographic order, which every board computes alike.
  if (incoming.standing.sequence != taken.standing.sequence) {
    return incoming.standing.sequence > taken.standing.sequence;
  }
  return incoming.bytes > taken.bytes;
}

std::string OlderReason(const Packet& taken) {
  return "not newer than packet " + std::to_string(taken.standing.sequence) +
         " already taken from " + taken.standing.board + " for " + taken.standing.month.Text();
}

// The members and their keys, as a fingerprint.
std::string MembersFingerprint(const LeagueSettings& settings) {
  // Each member adds one line of its id and key text, in the settings' order. Adding a member,
  // changing a key or reordering the list therefore changes the text that is hashed.
  std::string members;
  for (const Member& member : settings.members) {
    members += member.id + " " + PublicKeyText(member.key) + "\n";
  }
  return HashText(members);
}

}  // namespace

bool MonthKept(YearMonth month, YearMonth now) {
  // Example: with now at 2026-03, both 2026-02 (distance -1) and 2026-04 (+1) are kept, but
  // 2026-01 (-2) is not. Using Index makes year ends work: 2025-12 is one before 2026-01.
  const int distance = month.Index() - now.Index();
  return distance >= -kMonthsBack && distance <= kMonthsAhead;
}

std::string AdmissionFault(const Packet& packet, const LeagueSettings& settings, YearMonth now,
                           Signed check) {
  const Standing& s = packet.standing;
  if (s.league != settings.league) return "for another league";
  const Member* member = settings.FindMember(s.board);
  if (!member) return "from " + s.board + ", a board not among the members";
  // The signature needs the member's key, so membership is tested first. With kCheckedBefore only
  // the signature is skipped; league, membership and month are still tested.
  if (check == Signed::kCheck && !Verify(packet.Signed(), packet.SignatureOf(), member->key)) {
    return "bad signature (not made with the key of " + s.board + ")";
  }
  if (!MonthKept(s.month, now)) {
    return "for " + s.month.Text() + ", too far from " + now.Text();
  }
  return "";
}

Decision LeagueState::Take(Packet packet, const LeagueSettings& settings, YearMonth now,
                           Signed check) {
  if (std::string fault = AdmissionFault(packet, settings, now, check); !fault.empty()) {
    return {Verdict::kRejected, std::move(fault)};
  }
  Key key{packet.standing.board, packet.standing.month.Index()};
  const auto found = taken_.find(key);
  if (found != taken_.end()) {
    // An identical packet is reported before the Supersedes test, which would otherwise call it
    // older, since equal bytes do not sort after themselves.
    if (found->second.bytes == packet.bytes) return {Verdict::kDuplicate, ""};
    if (!Supersedes(packet, found->second)) return {Verdict::kOlder, OlderReason(found->second)};
  }
  // This replaces the packet of the same board and month, or adds a new entry.
  taken_.insert_or_assign(std::move(key), std::move(packet));
  return {Verdict::kTaken, ""};
}

std::vector<const Standing*> LeagueState::StandingsOf(YearMonth month) const {
  std::vector<const Standing*> standings;
  for (const auto& [key, packet] : taken_) {
    // The pointers point into the state's own packets, not copies, so the state must outlive them.
    if (key.second == month.Index()) standings.push_back(&packet.standing);
  }
  return standings;
}

std::string FormatState(const LeagueState& state, const LeagueSettings& settings) {
  std::string bytes(kStateMagic);
  Put<std::uint16_t>(bytes, kStateVersion);
  PutText(bytes, MembersFingerprint(settings));
  Put<std::uint64_t>(bytes, state.lastSequence);
  Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(state.taken().size()));
  for (const auto& [key, packet] : state.taken()) {
    Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(packet.bytes.size()));
    bytes += packet.bytes;
  }
  return bytes + Checksum(bytes);
}

std::optional<LeagueState> ParseState(std::string_view bytes, const LeagueSettings& settings,
                                      YearMonth now) {
  ByteReader header(bytes);
  const auto magic = header.Bytes(kStateMagic.size());
  const auto version = header.Read<std::uint16_t>();
  // The magic and the version are read from the whole bytes, so a file too short for either is
  // refused here.
  if (!version || *magic != kStateMagic) return std::nullopt;
  bool checked = false;
  if (*version == kStateVersion) {
    // For version 2 the trailing checksum is split off and compared with one computed over
    // everything before it. Damage anywhere rejects the whole file.
    if (bytes.size() < kChecksumBytes) return std::nullopt;
    const std::string_view sum = bytes.substr(bytes.size() - kChecksumBytes);
    bytes.remove_suffix(kChecksumBytes);
    if (Checksum(bytes) != sum) return std::nullopt;
    checked = true;
  } else if (*version != kUncheckedVersion) {
    return std::nullopt;
  }
  // Reading restarts after the magic and the 2-byte version, on the bytes without the checksum.
  ByteReader reader(bytes.substr(kStateMagic.size() + 2));
  const auto fingerprint = reader.Text(255);
  const auto last = reader.Read<std::uint64_t>();
  const auto count = reader.Read<std::uint32_t>();
  if (!count) return std::nullopt;
  // Stored signatures are trusted only when the checksum held and the members fingerprint equals
  // today's. A version 1 file, or a changed member list or key, means every signature is verified
  // again.
  const Signed check = checked && *fingerprint == MembersFingerprint(settings)
                           ? Signed::kCheckedBefore
                           : Signed::kCheck;
  LeagueState state;
  state.lastSequence = *last;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto length = reader.Read<std::uint32_t>();
    // A length of zero is treated like a missing one and fails the parse.
    const auto packetBytes = length ? reader.Bytes(*length) : std::nullopt;
    if (!packetBytes) return std::nullopt;
    // A packet that no longer reads, or that Take now refuses (a board gone from the members, a
    // month out of range), is dropped without failing the file, because Take's decision is not
    // looked at.
    PacketRead read = ReadPacket(*packetBytes);
    if (Packet* packet = std::get_if<Packet>(&read)) {
      state.Take(std::move(*packet), settings, now, check);
    }
  }
  // Bytes left after the counted packets make the file no state file.
  if (!reader.AtEnd()) return std::nullopt;
  return state;
}

std::uint64_t NewestSequenceOf(const LeagueState& state, std::string_view board) {
  std::uint64_t newest = 0;
  for (const auto& [key, packet] : state.taken()) {
    // The scan covers every month held for the board, not just the current one.
    if (key.first == board) newest = std::max(newest, packet.standing.sequence);
  }
  return newest;
}

LeagueState SalvageState(std::string_view bytes, const LeagueSettings& settings, YearMonth now) {
  LeagueState state;
  // Every salvaged packet has its signature verified, since Take's default kCheck is used and
  // nothing in damaged bytes is relied on.
  for (Packet& packet : PacketsFoundIn(bytes)) state.Take(std::move(packet), settings, now);
  state.lastSequence = NewestSequenceOf(state, settings.board);
  return state;
}

std::uint64_t NextSequence(std::uint64_t last, const platform::LocalTime& now) {
  // Example: 2026-03-14 09:05:07 gives 20260314090507.
  const std::uint64_t stamp =
      ((((static_cast<std::uint64_t>(now.year) * 100 + now.month) * 100 + now.day) * 100 +
        now.hour) * 100 + now.minute) * 100 + now.second;
  // Taking last + 1 keeps the numbers rising when several packets are made in one second or the
  // clock steps back. The stamp lifts a board that lost its state above its old numbers once its
  // clock has passed them.
  return std::max(last + 1, stamp);
}

}  // namespace league
