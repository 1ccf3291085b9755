#include "doorkit/terminal_probe.h"

#include <cstdint>
#include <string>
#include <vector>

#include "doorkit/sending.h"
#include "doorkit/waits.h"
#include "platform/cursor_report.h"

namespace doorkit {

namespace {

constexpr int kProbeAttempts = 2;
constexpr double kProbeWaitSeconds = 2;

// What a terminal answered to the door's cursor-position requests.
struct ProbeAnswer {
  std::vector<platform::CursorReport> reports;
  bool bracketSeen = false;  // a "[" came: an ANSI terminal answered
};

// Reads what the terminal answers until `count` reports have come whole
// (up to their final "R", so that none of them is left for the game) or the
// probe's time is up.
ProbeAnswer AwaitCursorReports(DoorParts& door, std::size_t count) {
  ProbeAnswer answer;
  platform::CursorReportDecoder decoder;
  WaitForCaller(door.keys, PcTimerSeconds(kProbeWaitSeconds), [&] {
    while (answer.reports.size() < count && door.line.CharsWaiting()) {
      const auto byte = static_cast<std::uint8_t>(door.line.ReadChar());
      if (byte == '[') answer.bracketSeen = true;
      if (const auto report = decoder.Push(byte)) answer.reports.push_back(*report);
    }
    return answer.reports.size() >= count;
  });
  return answer;
}

}  // namespace

void ProbeCharset(DoorParts& door) {
  if (!door.startUp.AskCharset || door.session.LocalMode || !door.session.AnsiTerminal) return;
  // A character of three UTF-8 bytes between two cursor reports: a UTF-8
  // terminal moves one column, an 8-bit one three. The line is cleared after.
  const std::string request = door.texts.EscText + "[6n";
  door.line.FlushInput();
  SendToCaller(door.output,
               "\r" + request + "\xe2\x94\x80" + request + "\r" + door.texts.EscText + "[K");
  const ProbeAnswer answer = AwaitCursorReports(door, 2);
  // A report out of range (a terminal's garbage, a hostile caller's) is no
  // answer: the caller stays on the PC's characters.
  const auto& r = answer.reports;
  if (r.size() >= 2 && r[0].InRange() && r[1].InRange() && r[1].column - r[0].column == 1) {
    door.line.SetCallerUtf8(true);
  }
}

void ProbeTerminal(DoorParts& door) {
  if (door.session.LocalMode) {
    door.session.AnsiTerminal = true;
    return;
  }
  // Each attempt ends as soon as the report has come: a terminal that
  // answers costs no more than its answer takes.
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
    door.line.FlushInput();
    SendToCaller(door.output, door.texts.EscText + "[6n");
    if (AwaitCursorReports(door, 1).bracketSeen) {
      door.session.AnsiTerminal = true;
      door.line.FlushInput();
      return;
    }
  }
}

}  // namespace doorkit
