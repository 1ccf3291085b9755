/*
 * Turns a standing into the signed binary packet and back. WritePacket sorts the players, writes
 * the body, puts the header with the body length in front, and appends a signature over those
 * bytes. ReadPacket checks the size, magic and version, and that the length fills the packet
 * exactly up to the signature; ReadBody and ReadPlayers then check every field's range and the
 * order of the names. PacketsFoundIn scans damaged bytes for the magic and hands each stretch of
 * the stated length to ReadPacket. Checking the signature is left to callers, through
 * Packet::Signed and SignatureOf.
 */
#include "league/packet.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "league/byte_codec.h"
#include "platform/text.h"

namespace league {
namespace {

constexpr std::string_view kMagic{"QLXLEAG\x1a", 8};
constexpr std::uint16_t kVersion = 1;
// The header is 8 bytes of magic, 2 of version and 4 of body length, 14 in all.
constexpr std::size_t kHeaderBytes = 8 + 2 + 4;
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2999;

bool BoardIdCharacter(char c) {
  // Only ASCII letters, digits and the six characters listed pass. Any other byte, including a
  // space, makes ValidBoardId refuse the id.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view(":/.@_-").find(c) != std::string_view::npos;
}

PacketProblem Malformed(std::string detail) { return {PacketFault::kMalformed, std::move(detail)}; }

std::string PlayerPlace(std::size_t index) { return "player " + std::to_string(index + 1); }

// The fault of one player's numbers, "" when they add up: figures no
// board's door can write are refused, so that no table shows an average
// above a best round and no bulletin outgrows its columns.
std::string PlayerFault(const PlayerStanding& player) {
  // The checks run in this order, and the first one that fails is the fault reported.
  if (player.plays == 0) return "no plays";
  if (player.plays > kMaxPlays) {
    return std::to_string(player.plays) + " plays, more than a player's record holds (" +
           std::to_string(kMaxPlays) + ")";
  }
  if (player.best > kMaxRoundTotal) return "best round above " + std::to_string(kMaxRoundTotal);
  if (player.best > player.points) return "best round above the total";
  // The product is taken in 64 bits. Example: 3 plays with a best round of 100 allow at most 300
  // points, so 301 is refused.
  if (player.points > std::uint64_t{player.plays} * player.best) {
    return "more points than its plays times its best round";
  }
  return "";
}

// The players of a body, in strictly ascending name order.
std::variant<std::vector<PlayerStanding>, PacketProblem> ReadPlayers(ByteReader& body) {
  const std::optional<std::uint32_t> count = body.Read<std::uint32_t>();
  if (!count) return Malformed("no player count");
  // The count is capped before reserve, so a damaged count cannot make it reserve more than
  // kMaxPlayers entries.
  if (*count > kMaxPlayers) return Malformed("more than " + std::to_string(kMaxPlayers) + " players");
  std::vector<PlayerStanding> players;
  players.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> name = body.Text(kMaxPlayerNameBytes);
    const std::optional<std::uint32_t> plays = body.Read<std::uint32_t>();
    const std::optional<std::uint32_t> points = body.Read<std::uint32_t>();
    const std::optional<std::uint32_t> best = body.Read<std::uint32_t>();
    if (!name || !plays || !points || !best) return Malformed(PlayerPlace(i) + ": cut short or a bad name length");
    PlayerStanding player{std::string(*name), *plays, *points, *best};
    if (const std::string fault = PlayerFault(player); !fault.empty()) {
      return Malformed(PlayerPlace(i) + ": " + fault);
    }
    // Each name must sort strictly after the one before it. Equal neighbours count as a fault
    // along with out-of-order ones, so a standing holds each player at most once.
    if (!players.empty() && !(players.back().name < player.name)) {
      return Malformed(PlayerPlace(i) + ": names out of order or twice");
    }
    players.push_back(std::move(player));
  }
  return players;
}

// The standing a body holds, every byte of it used.
std::variant<Standing, PacketProblem> ReadBody(std::string_view bytes) {
  ByteReader body(bytes);
  Standing standing;
  const std::optional<std::string_view> league = body.Text(kMaxLeagueNameBytes);
  // ValidLeagueName also requires 1 to 40 bytes and no control codes.
  if (!league || !ValidLeagueName(*league)) return Malformed("bad league name");
  standing.league = *league;
  const std::optional<std::string_view> board = body.Text(kMaxBoardIdBytes);
  if (!board || !ValidBoardId(*board)) return Malformed("bad board id");
  standing.board = *board;
  const std::optional<std::uint16_t> year = body.Read<std::uint16_t>();
  const std::optional<std::uint8_t> month = body.Read<std::uint8_t>();
  // The year must be 2000 to 2999 and the month 1 to 12, the range that the month index and the
  // month names rely on.
  if (!year || !month || *year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12) {
    return Malformed("bad month");
  }
  standing.month = {*year, *month};
  const std::optional<std::uint64_t> sequence = body.Read<std::uint64_t>();
  // Zero is refused because it is the lastSequence value of a board that has written no packet
  // yet.
  if (!sequence || *sequence == 0) return Malformed("bad sequence number");
  standing.sequence = *sequence;
  auto players = ReadPlayers(body);
  if (auto* problem = std::get_if<PacketProblem>(&players)) return std::move(*problem);
  standing.players = std::move(std::get<std::vector<PlayerStanding>>(players));
  // ReadPacket hands over exactly L bytes, so anything inside L after the last player is refused
  // here rather than ignored.
  if (!body.AtEnd()) return Malformed("bytes after the last player");
  return standing;
}

}  // namespace

std::string YearMonth::Text() const {
  char text[16];
  // Example: {2026, 3} gives "2026-03".
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

YearMonth MonthOf(const platform::LocalTime& time) { return {time.year, time.month}; }

std::span<const std::uint8_t> Packet::Signed() const {
  // This covers every byte except the trailing signature. It relies on the packet holding at least
  // a signature's worth of bytes, which ReadPacket ensures by refusing anything shorter than the
  // header plus the signature.
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - kSignatureBytes};
}

Signature Packet::SignatureOf() const {
  Signature signature;
  std::copy_n(bytes.end() - kSignatureBytes, kSignatureBytes, signature.begin());
  return signature;
}

PacketRead ReadPacket(std::string_view bytes) {
  // The size is tested first, so an oversized input is reported as kOversized rather than as
  // malformed.
  if (bytes.size() > kMaxPacketBytes) {
    return PacketProblem{PacketFault::kOversized, std::to_string(bytes.size()) + " bytes, at most " +
                                                      std::to_string(kMaxPacketBytes)};
  }
  if (bytes.size() < kHeaderBytes + kSignatureBytes) return Malformed("too short");
  if (bytes.substr(0, kMagic.size()) != kMagic) return Malformed("not a league packet");
  ByteReader header(bytes.substr(kMagic.size(), kHeaderBytes - kMagic.size()));
  // These header reads cannot come up short, since the size test above guarantees the 6 bytes
  // after the magic exist.
  const std::uint16_t version = *header.Read<std::uint16_t>();
  if (version != kVersion) return Malformed("format version " + std::to_string(version));
  const std::uint32_t length = *header.Read<std::uint32_t>();
  // The length must match exactly. Example: a 200-byte input needs L = 200 - 14 - 64 = 122, so any
  // byte after the signature makes the length wrong.
  if (length != bytes.size() - kHeaderBytes - kSignatureBytes) return Malformed("wrong length");
  auto standing = ReadBody(bytes.substr(kHeaderBytes, length));
  if (auto* problem = std::get_if<PacketProblem>(&standing)) return std::move(*problem);
  // The packet keeps a copy of all its bytes, signature included. The state compares these bytes
  // to spot duplicates and to break ties.
  return Packet{std::move(std::get<Standing>(standing)), std::string(bytes)};
}

std::vector<Packet> PacketsFoundIn(std::string_view bytes) {
  std::vector<Packet> found;
  std::size_t at = bytes.find(kMagic);
  // A whole header must remain after the magic, since the body length is read from it.
  while (at != std::string_view::npos && bytes.size() - at >= kHeaderBytes) {
    const std::string_view rest = bytes.substr(at);
    ByteReader header(rest.substr(kMagic.size() + 2, 4));
    // The sum is taken in 64 bits so a huge length field cannot wrap around to a small size. It is
    // then compared with what remains of the bytes.
    const std::uint64_t whole = std::uint64_t{kHeaderBytes} + *header.Read<std::uint32_t>() +
                                kSignatureBytes;
    // A stretch longer than the remaining bytes gets a default PacketProblem and is skipped like
    // any other failed read.
    PacketRead read = whole <= rest.size() ? ReadPacket(rest.substr(0, whole)) : PacketProblem{};
    Packet* packet = std::get_if<Packet>(&read);
    // Packets do not overlap: the next one starts after a whole one.
    const std::size_t next = packet ? at + whole : at + 1;
    if (packet) found.push_back(std::move(*packet));
    at = bytes.find(kMagic, next);
  }
  return found;
}

std::string WritePacket(Standing standing, const SecretKey& key) {
  // Sorting meets the reader's strict name order. Duplicate names would still be refused when the
  // packet is read.
  std::sort(standing.players.begin(), standing.players.end(),
            [](const PlayerStanding& a, const PlayerStanding& b) { return a.name < b.name; });
  std::string body;
  PutText(body, standing.league);
  PutText(body, standing.board);
  // The narrowing casts assume the standing is in range, as the reader's rules require.
  Put<std::uint16_t>(body, static_cast<std::uint16_t>(standing.month.year));
  Put<std::uint8_t>(body, static_cast<std::uint8_t>(standing.month.month));
  Put<std::uint64_t>(body, standing.sequence);
  Put<std::uint32_t>(body, static_cast<std::uint32_t>(standing.players.size()));
  for (const PlayerStanding& player : standing.players) {
    PutText(body, player.name);
    Put<std::uint32_t>(body, player.plays);
    Put<std::uint32_t>(body, player.points);
    Put<std::uint32_t>(body, player.best);
  }
  std::string packet(kMagic);
  Put<std::uint16_t>(packet, kVersion);
  Put<std::uint32_t>(packet, static_cast<std::uint32_t>(body.size()));
  packet += body;
  // The signature covers the header and body, the same bytes that Packet::Signed returns on
  // reading.
  const Signature signature =
      key.Sign({reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size()});
  packet.append(reinterpret_cast<const char*>(signature.data()), signature.size());
  return packet;
}

bool PlainText(std::string_view text, std::size_t most) {
  // A text passes only if it is non-empty, at most `most` bytes, and has no byte that
  // platform::IsControlCode flags.
  return !text.empty() && text.size() <= most && std::none_of(text.begin(), text.end(), platform::IsControlCode);
}

bool ValidBoardId(std::string_view id) {
  return !id.empty() && id.size() <= kMaxBoardIdBytes && std::all_of(id.begin(), id.end(), BoardIdCharacter);
}

bool ValidLeagueName(std::string_view name) { return PlainText(name, kMaxLeagueNameBytes); }

}  // namespace league
