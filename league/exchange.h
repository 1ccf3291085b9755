// The exchange of packets through the door directory's league files: this
// board's standing written as a signed packet into the outbound directory
// (and attached to every other member through the mailer's outbound, when
// the settings say so), every packet of the inbound directory taken or
// rejected and removed, the league's state and bulletins written anew.
//
// Files of the league in the door directory:
//   QLEAGUE.DAT  the packets taken (written whole, in one step)
//   QLEAGUE.BAD  a damaged QLEAGUE.DAT, kept aside
//   QLEAGUE.LOG  a line for every packet rejected and every failure
//   QLEAGUE.LCK  the lock the nodes of a board take in turn for an exchange;
//                the door's own lock (QLEXOR.LCK) is only ever taken inside it
//   QLEAGUEG, QLEAGUE, QLEAGUEG.Old, QLEAGUE.Old  the bulletins
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/packet.h"
#include "league/settings.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/file_lock.h"

namespace league {

inline constexpr std::string_view kStateFile = "QLEAGUE.DAT";
inline constexpr std::string_view kDamagedStateFile = "QLEAGUE.BAD";
inline constexpr std::string_view kLogFile = "QLEAGUE.LOG";
inline constexpr std::string_view kLockFile = "QLEAGUE.LCK";

// The name of a board's packet of a month: eight hexadecimal digits and
// ".QLX", an 8.3 name that every mailer and file echo carries, the same for
// one board and month, and another for every other.
std::string PacketFileName(std::string_view boardId, YearMonth month);
// True for a packet's name as it arrives: "*.QLX" in any case, or
// "*.QLX.<digits>" (binkd's name for a file whose name is taken); never a
// hidden file (a transfer in progress).
bool IsPacketFileName(std::string_view name);

// How long an exchange waits at most while another process holds the
// league's lock: a caller's round is never held up by the league for longer
// than a moment; the timed event waits a little more.
inline constexpr std::chrono::seconds kRoundLockPatience{1};
inline constexpr std::chrono::seconds kEventLockPatience{10};

// The league's lock still held by another process when the exchange's
// patience ran out: nothing of the league has changed.
class LeagueLockBusy : public LeagueError {
 public:
  using LeagueError::LeagueError;
};

// A hang-up signal ended the wait for the league's lock (the door takes it
// for a loss of carrier, as every lock wait that a hang-up ends).
struct LeagueLockInterrupted : platform::HangupWhileWaiting {};

struct ExchangeOptions {
  std::chrono::milliseconds lockPatience = kRoundLockPatience;
  // This board's packets are numbered above this one from now on (its clock
  // was once ahead, and QLEAGUE.DAT was lost since); 0 for no such number.
  std::uint64_t numberAbove = 0;
};

struct ExchangeReport {
  std::string written;  // the packet file written; "" when none was
  YearMonth month;      // its month
  std::size_t players = 0;
  std::uint64_t sequence = 0;
  int taken = 0;
  int duplicates = 0;  // packets taken before: removed, nothing changed
  int rejected = 0;
  std::vector<std::string> busy;  // members whose attach waits for the next exchange
};

// One exchange, after a finished round and in the board's timed event.
// LeagueError when a setting, the secret key or a directory keeps it from
// running, LeagueLockBusy when another process holds the league's lock
// longer than the options allow; nothing of the league has changed then.
// The wait for the lock sleeps on `wait`; a hang-up ends it
// (LeagueLockInterrupted), as it ends the wait for the door's own lock
// (platform::HangupWhileWaiting).
ExchangeReport Exchange(const platform::Clock& clock, platform::EventWait& wait,
                        const LeagueSettings& settings, const ExchangeOptions& options = {});

// Why the secret key's path is no key file: "a directory, not a key file"
// (or a FIFO, a device, a socket); "" for a file.
std::string KeyFileFault(std::string_view path);

// Appends "MM-DD-YYYY HH:MM:SS text" to the league's log; a log that cannot
// be written loses the line.
void LogLine(const platform::Clock& clock, std::string_view text);

}  // namespace league
