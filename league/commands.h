// Where the league meets the door program: the two command words it adds,
// the exchange after a finished round, and the bulletin a caller is shown.
// A door directory without "QLEAGUE.CFG" has no league, and none of these
// touches a file of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/event_wait.h"

namespace league {

// What a league command word answers, before and apart from any session.
struct WordAnswer {
  std::string text;     // for the sysop's terminal
  int exitStatus = 0;   // 1 when the word could not do its work
};

// "LEAGUE" (the board's timed event): one exchange of packets; the wait
// for another process's lock sleeps on `wait`, and a hang-up signal ends it.
// "LEAGUE ABOVE <packet number>": the same, this board's packets numbered
// above that one from now on (the way out when other boards reject them as
// not newer: a clock that was once ahead, and QLEAGUE.DAT lost since).
// "JOIN": makes the board's key pair, once, and prints the public key and the
// members-list line for the league's coordinator; run again, it prints them
// again. Nothing for any other command word.
std::optional<WordAnswer> AnswerLeagueWord(std::string_view commandWord,
                                           const platform::Clock& clock,
                                           platform::EventWait& wait);

// After a finished round, when the door directory has a league: one
// exchange, which waits for the league's lock a moment at most. A failure
// goes to the league's log and the caller's game goes on; only a hang-up
// while waiting for a lock comes out (platform::HangupWhileWaiting).
void ExchangeAfterRound(const platform::Clock& clock, platform::EventWait& wait);

// The colour bulletin of the league, when the door directory has a league
// and the bulletin is written: a caller sees it after the door's own.
std::optional<std::string> BulletinForCallers();

}  // namespace league
