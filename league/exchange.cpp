#include "league/exchange.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "league/board_standing.h"
#include "league/bso.h"
#include "league/league_bulletin.h"
#include "league/league_state.h"
#include "league/table.h"
#include "platform/error.h"
#include "platform/file_entries.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"
#include "platform/temporary_file.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace league {
namespace {

constexpr std::string_view kPacketExtension = ".QLX";
// Months before the kept ones whose packet files the outbound is cleared of.
constexpr int kMonthsCleared = 12;

// Runs a step on a file; a run-time error comes out as a LeagueError that
// names what the step did it to.
template <typename Step>
auto OnFile(const std::string& what, Step step) {
  try {
    return step();
  } catch (const platform::RuntimeError& error) {
    throw LeagueError(what + ": " + error.what());
  }
}

// What one exchange works with.
struct Run {
  const platform::Clock& clock;
  const LeagueSettings& settings;
  YearMonth now;
  LeagueState state;
  ExchangeReport report;
  std::vector<std::string> done;  // inbound files taken or rejected
};

SecretKey LoadSecretKey(const std::string& path) {
  if (!platform::FileExists(path)) {
    throw LeagueError("no secret key " + path + " (qlexor JOIN makes the board's keys)");
  }
  if (const std::string fault = KeyFileFault(path); !fault.empty()) {
    throw LeagueError("the secret key " + path + " is " + fault);
  }
  if (OnFile(path, [&] { return platform::OpenToOthers(path); })) {
    throw LeagueError("the secret key " + path + " may be read by others: chmod 600 " + path);
  }
  std::optional<SecretKey> key =
      SecretKey::FromFileText(OnFile(path, [&] { return platform::ReadWholeFile(path); }));
  if (!key) throw LeagueError("the secret key " + path + " holds no key");
  return std::move(*key);
}

// The two directories are there, are directories, and are two, however
// their paths spell them ("in", "./in/", a link to "in").
void CheckDirectories(const LeagueSettings& settings) {
  for (const std::string* directory : {&settings.inbound, &settings.outbound}) {
    const platform::FileKind kind = platform::KindOfFile(*directory);
    if (kind == platform::FileKind::kMissing) {
      throw LeagueError("the league's directory " + *directory + " is missing");
    }
    if (kind != platform::FileKind::kDirectory) {
      throw LeagueError("the league's directory " + *directory + " is " +
                        std::string(platform::FileKindText(kind)) + ", not a directory");
    }
  }
  if (platform::SameFile(settings.inbound, settings.outbound)) {
    throw LeagueError("the inbound and the outbound are one directory: give each its own");
  }
}

// The state as the last exchange left it. A damaged file is kept aside,
// and the table is rebuilt from the packets in it that are still sound; the
// rest are taken afresh as the members send them again.
LeagueState LoadState(const platform::Clock& clock, const LeagueSettings& settings,
                      YearMonth now) {
  if (!platform::FileExists(kStateFile)) {
    // The bulletins say an exchange ran here before: the file was lost.
    if (platform::FileExists(kPlainBulletin) || platform::FileExists(kColourBulletin)) {
      LogLine(clock, std::string(kStateFile) + " is missing: the packets are taken afresh as the " +
                         "members send them again, and this board's are numbered from the clock " +
                         "on; should other boards reject them as not newer, run qlexor LEAGUE " +
                         "ABOVE with the packet number their logs name");
    }
    return {};
  }
  const std::string bytes =
      OnFile(std::string(kStateFile), [] { return platform::ReadWholeFile(kStateFile); });
  if (std::optional<LeagueState> state = ParseState(bytes, settings, now)) return std::move(*state);
  OnFile(std::string(kDamagedStateFile),
         [&] { platform::ReplaceFile(kDamagedStateFile, bytes); });
  LeagueState sound = SalvageState(bytes, settings, now);
  const std::size_t kept = sound.taken().size();
  LogLine(clock, std::string(kStateFile) + " is damaged: kept as " + std::string(kDamagedStateFile) +
                     "; the table is rebuilt from the " + std::to_string(kept) + " sound packet" +
                     (kept == 1 ? "" : "s") + " in it, the rest are taken afresh as the members " +
                     "send them again");
  return sound;
}

std::string SecondsText(std::chrono::milliseconds time) {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(time).count();
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The league's lock, taken within the patience. A process that holds it
// longer (an exchange stuck on a directory that does not answer) costs this
// exchange, never the caller's round or the timed event.
void TakeLeagueLock(std::optional<platform::FileLock>& lock, const platform::LockPatience& patience) {
  try {
    lock.emplace(kLockFile, patience);
  } catch (const platform::LockStillHeld&) {
    throw LeagueLockBusy("the league's lock " + std::string(kLockFile) +
                         " is still held by another process after " + SecondsText(patience.most) +
                         " (an exchange that hangs?): this exchange is skipped, and the next one "
                         "sends this board's standing");
  } catch (const platform::HangupWhileWaiting&) {
    throw LeagueLockInterrupted{};
  }
}

// The files a killed exchange may have left half made are cleared: no other
// exchange runs while the lock is held.
void ClearLeftovers() {
  for (const std::string_view name : {kStateFile, kDamagedStateFile, kColourBulletin,
                                      kPlainBulletin, kOldColourBulletin, kOldPlainBulletin}) {
    platform::ClearLeftoverTemporaries(name, platform::LeftoverOwners::kAnyProcess);
  }
}

// Older packets of this board are taken out of the outbound: no member
// takes their months any more.
void ClearOldPackets(const LeagueSettings& settings, YearMonth now) {
  for (int back = kMonthsBack + 1; back <= kMonthsBack + kMonthsCleared; ++back) {
    const YearMonth month = YearMonth::FromIndex(now.Index() - back);
    const std::string path =
        platform::JoinPath(settings.outbound, PacketFileName(settings.board, month));
    if (platform::FileExists(path)) OnFile(path, [&] { platform::DeleteFile(path); });
  }
}

// A busy flag left by a process that was killed (a mailer, an exchange)
// would keep the node's packets back for ever: it goes, with a log line.
void ClearStaleBusyFlag(const Run& run, const FtnAddress& node) {
  const AttachOutbound& outbound = *run.settings.attach;
  const std::optional<int> pid =
      OnFile(outbound.directory, [&] { return RemoveStaleBusyFlag(outbound, node); });
  if (pid) {
    LogLine(run.clock, FlowFilesOf(outbound, node).busy + ": a busy flag left by process " +
                           std::to_string(*pid) + ", which no longer runs: removed");
  }
}

// The packet listed in every other member's flow file.
void AttachToMembers(Run& run, const std::string& path) {
  const std::string absolute = platform::AbsolutePath(path);
  for (const Member& member : run.settings.members) {
    if (member.id == run.settings.board) continue;
    const FtnAddress node = *ParseFtnAddress(member.id);
    ClearStaleBusyFlag(run, node);
    const bool attached = OnFile(run.settings.attach->directory, [&] {
      return AttachFile(*run.settings.attach, node, absolute);
    });
    if (!attached) {
      run.report.busy.push_back(member.id);
      LogLine(run.clock, path + " not attached to " + member.id +
                             ": its mailer session is on; the next exchange attaches it");
    }
  }
}

// This board's standing as a packet in the outbound, replacing the month's
// earlier one, and taken into the state like any other.
void WriteOwnPacket(Run& run, const BoardMonth& board, const SecretKey& key) {
  if (!MonthKept(board.month, run.now)) return;  // the door's files hold a month long gone
  const LeagueSettings& settings = run.settings;
  const std::uint64_t sequence = NextSequence(run.state.lastSequence, run.clock.Now());
  std::string bytes =
      WritePacket({settings.league, settings.board, board.month, sequence, board.players}, key);
  const std::string name = PacketFileName(settings.board, board.month);
  const std::string path = platform::JoinPath(settings.outbound, name);
  PacketRead own = ReadPacket(bytes);
  if (const PacketProblem* problem = std::get_if<PacketProblem>(&own)) {
    throw LeagueError("this board's packet cannot be made: " + problem->detail);
  }
  const Decision decision = run.state.Take(std::get<Packet>(std::move(own)), settings, run.now);
  // Numbered above every packet of its own the state holds, it can only be
  // refused for its signature.
  if (decision.verdict != Verdict::kTaken) {
    throw LeagueError("this board's own packet is refused: " + decision.reason +
                      "; is " + settings.secretKey + " the key of the members list's line?");
  }
  OnFile(path, [&] { platform::ReplaceFile(path, bytes); });
  run.state.lastSequence = sequence;
  run.report.written = name;
  run.report.month = board.month;
  run.report.players = board.players.size();
  run.report.sequence = sequence;
  ClearOldPackets(settings, run.now);
  if (settings.attach) AttachToMembers(run, path);
}

// The verdict on one inbound file: its bytes read as a packet and taken, or
// the reason it is rejected. This board's own packets come back through a
// drop directory or a file echo: an older one of them is no news.
Decision Judge(Run& run, const std::string& path) {
  const std::int64_t length = platform::FileLength(path);
  if (length > static_cast<std::int64_t>(kMaxPacketBytes)) {
    return {Verdict::kRejected, "oversized (" + std::to_string(length) + " bytes, at most " +
                                    std::to_string(kMaxPacketBytes) + ")"};
  }
  PacketRead read = ReadPacket(platform::ReadWholeFile(path));
  if (const PacketProblem* problem = std::get_if<PacketProblem>(&read)) {
    const char* kind = problem->fault == PacketFault::kOversized ? "oversized" : "malformed";
    return {Verdict::kRejected, std::string(kind) + " (" + problem->detail + ")"};
  }
  Packet& packet = std::get<Packet>(read);
  const bool own = packet.standing.board == run.settings.board;
  const std::uint64_t sequence = packet.standing.sequence;
  const Decision decision = run.state.Take(std::move(packet), run.settings, run.now);
  if (own && decision.verdict == Verdict::kOlder) return {Verdict::kDuplicate, ""};
  if (own && decision.verdict == Verdict::kTaken && sequence > run.state.lastSequence) {
    LogLine(run.clock, path + " is this board's own packet " + std::to_string(sequence) +
                           ", newer than the last it wrote (its clock was ahead then, or " +
                           std::string(kStateFile) + " was lost since): its packets are " +
                           "numbered above it from now on");
  }
  return decision;
}

void CountVerdict(Run& run, const std::string& path, const Decision& decision) {
  switch (decision.verdict) {
    case Verdict::kTaken:
      ++run.report.taken;
      break;
    case Verdict::kDuplicate:
      ++run.report.duplicates;
      break;
    case Verdict::kOlder:
    case Verdict::kRejected:
      ++run.report.rejected;
      LogLine(run.clock, path + " rejected: " + decision.reason);
      break;
  }
}

// Every packet of the inbound, in name order, taken or rejected.
void TakeInbound(Run& run) {
  const std::vector<std::string> names =
      OnFile(run.settings.inbound, [&] { return platform::ListFiles(run.settings.inbound); });
  for (const std::string& name : names) {
    if (!IsPacketFileName(name)) continue;
    const std::string path = platform::JoinPath(run.settings.inbound, name);
    try {
      CountVerdict(run, path, Judge(run, path));
      run.done.push_back(path);
    } catch (const platform::RuntimeError& error) {
      LogLine(run.clock, path + " cannot be read (" + error.what() + "); left where it is");
    }
  }
}

void WriteBulletinPair(const Run& run, YearMonth month, std::string_view colourName,
                       std::string_view plainName) {
  const LeagueTable table = ComputeTable(run.state, run.settings, month);
  const platform::LocalTime updated = run.clock.Now();
  const LeagueSettings& s = run.settings;
  OnFile(std::string(colourName), [&] {
    platform::ReplaceFile(colourName, LeagueBulletinText(table, s.league, s.minimumPlays, updated, true));
  });
  OnFile(std::string(plainName), [&] {
    platform::ReplaceFile(plainName, LeagueBulletinText(table, s.league, s.minimumPlays, updated, false));
  });
}

// Inbound files are removed once the state that took them is written.
void RemoveDone(const Run& run) {
  for (const std::string& path : run.done) {
    try {
      platform::DeleteFile(path);
    } catch (const platform::RuntimeError& error) {
      LogLine(run.clock, path + " cannot be removed (" + error.what() + ")");
    }
  }
}

}  // namespace

std::string KeyFileFault(std::string_view path) {
  const platform::FileKind kind = platform::KindOfFile(path);
  if (kind == platform::FileKind::kRegular || kind == platform::FileKind::kMissing) return "";
  return std::string(platform::FileKindText(kind)) + ", not a key file";
}

std::string PacketFileName(std::string_view boardId, YearMonth month) {
  return ShortHashText(std::string(boardId) + " " + month.Text()) + std::string(kPacketExtension);
}

bool IsPacketFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  const std::string upper = platform::UpperCase(name);
  std::string_view rest = upper;
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos && dot + 1 < rest.size() &&
      rest.find_first_not_of("0123456789", dot + 1) == std::string_view::npos) {
    rest = rest.substr(0, dot);  // binkd's ".1", ".2" for a name taken
  }
  return rest.size() > kPacketExtension.size() && rest.ends_with(kPacketExtension);
}

ExchangeReport Exchange(const platform::Clock& clock, platform::EventWait& wait,
                        const LeagueSettings& settings, const ExchangeOptions& options) {
  const SecretKey key = LoadSecretKey(settings.secretKey);
  CheckDirectories(settings);
  std::optional<platform::FileLock> lock;
  TakeLeagueLock(lock, {clock, wait, options.lockPatience});
  // Read under the league's lock, so that of two nodes' exchanges the one
  // that writes the later packet has read the later standing. (The door's
  // lock is taken inside the league's, never the other way round.)
  const BoardMonth board = ReadBoardMonth(clock);
  ClearLeftovers();
  const YearMonth now = MonthOf(clock.Now());
  Run run{clock, settings, now, LoadState(clock, settings, now), {}, {}};
  // What came in first: a packet of this board's own that comes back newer
  // than the last it wrote (a clock that was ahead, a state lost) is taken
  // like any other, and this board's next packet is numbered above it.
  TakeInbound(run);
  run.state.lastSequence = std::max({run.state.lastSequence, options.numberAbove,
                                     NewestSequenceOf(run.state, settings.board)});
  WriteOwnPacket(run, board, key);
  OnFile(std::string(kStateFile),
         [&] { platform::ReplaceFile(kStateFile, FormatState(run.state, settings)); });
  WriteBulletinPair(run, now, kColourBulletin, kPlainBulletin);
  WriteBulletinPair(run, YearMonth::FromIndex(now.Index() - 1), kOldColourBulletin,
                    kOldPlainBulletin);
  RemoveDone(run);
  return run.report;
}

void LogLine(const platform::Clock& clock, std::string_view text) {
  const platform::LocalTime now = clock.Now();
  try {
    // File names come from the inbound, as anyone sent them.
    platform::AppendToFile(kLogFile, platform::DateText(now) + " " + platform::TimeText(now) + " " +
                                         ShownText(text, text.size()) + "\r\n");
  } catch (const platform::RuntimeError&) {
    // Nowhere to say it.
  }
}

}  // namespace league
