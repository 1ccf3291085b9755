#include "doorkit/exit.h"

#include <algorithm>
#include <string>

#include "doorkit/big_banner.h"
#include "doorkit/display.h"
#include "doorkit/local_writes.h"
#include "doorkit/sending.h"
#include "doorkit/session_clock.h"
#include "doorkit/waits.h"
#include "dropfiles/write_back.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace doorkit {

namespace {

constexpr int kLongestPaddedLine = 78;

// A number as the error log writes it: " 53 ", "-2 ".
std::string LogNumber(int value) { return platform::NumberText(value) + " "; }

// " ON 03-14-2024 AT 12:00:00"
std::string LogStamp(const DoorParts& door) {
  const platform::LocalTime now = door.clock.Now();
  return " ON " + platform::DateText(now) + " AT " + platform::TimeText(now);
}

// Appends one line; when the log cannot be written (a read-only or full
// door directory) the line goes to standard error, so that it is not lost.
void AppendToErrorLog(DoorParts& door, std::string_view line) {
  try {
    platform::AppendToFile(kErrorLog, std::string(line) + "\r\n");
  } catch (const platform::RuntimeError&) {
    door.console.ReportOnStandardError(line);
  }
}

// The door's name for the caller: its title, or "the door" before it has one.
std::string DoorName(const DoorParts& door) {
  const std::string title(platform::Trim(door.session.DoorTitle));
  return title.empty() ? "the door" : title;
}

// The caller's one line about a run-time error.
std::string StopText(const DoorParts& door, int errorCode) {
  return "Sorry, " + DoorName(door) +
         " had to stop: " + std::string(platform::ErrorMessage(errorCode)) + " (error " +
         std::to_string(errorCode) + ").";
}

// Standard input and output are the caller's line: an open port there, for
// a caller who is to be told something before the session is up.
bool OpenStandardIoLine(DoorParts& door) {
  if (!door.startUp.CallerOnStandardIo()) return false;
  try {
    // Flow control is the board's own on this connection.
    door.line.OpenPort(door.session.ComPort, 0, 0, true);
  } catch (const platform::RuntimeError&) {
    return false;
  }
  return door.line.IsOpen();
}

// One line to the caller, when there is one: on the open line, or on
// standard input and output when the command line says "/FD" (opened for
// it when not yet open). Nothing when no caller can be reached.
void TellCaller(DoorParts& door, std::string_view text) {
  if (!door.line.IsOpen() && !OpenStandardIoLine(door)) return;
  door.line.SendText(door.texts.LineEnd + std::string(text) + door.texts.LineEnd);
}

// Blanks that centre a line of `visible` characters on a terminal without
// ANSI, which cannot be told where to write.
std::string CentringPad(std::string_view visible) {
  const int length = std::min(static_cast<int>(visible.size()), kLongestPaddedLine);
  return std::string(static_cast<std::size_t>(platform::RoundHalfEven((80 - length) / 2.0)), ' ');
}

// A farewell line: centred on an ANSI terminal, padded otherwise.
void ShowFarewellLine(DoorParts& door, const std::string& marked, std::string_view visible,
                      int foreground, int lineFeeds) {
  if (door.session.AnsiTerminal) {
    ShowText(door.screen, {.text = marked, .foreground = foreground, .lineFeeds = lineFeeds,
                           .centred = true, .colourCodes = true});
  } else {
    ShowText(door.screen, {.text = CentringPad(visible) + marked, .foreground = foreground,
                           .lineFeeds = lineFeeds, .colourCodes = true});
  }
}

// The two farewell lines to a caller who goes back to the BBS.
void ShowFarewell(DoorParts& door) {
  const std::string title = door.session.DoorTitle;
  const std::string bbs(platform::Trim(door.session.BbsName));
  NewLines(door.screen, 1);
  ShowFarewellLine(door, "Thank you for using ^" + title + "^", "Thank you for using " + title,
                   kYellow, 1);
  NewLines(door.screen, 1);
  ShowFarewellLine(door, "Please wait while |" + bbs + "| reloads.",
                   "Please wait while " + bbs + " reloads.", kLightCyan, 0);
  ShowText(door.screen, {.text = " ", .lineFeeds = 1});
}

// No drop file was read, so none can be written: the sysop is told.
void ShowWriteBackFailure(DoorParts& door) {
  door.console.Beep();
  ClearLocalWindow(door.console);
  DrawErrorBanner(door.console);
  WriteLocal(door.console, 20, 20, "Error writing System File!!",
             platform::Attribute(kLightRed, kBlack));
  Delay(door.keys, 4);
}

// " 5.0" for 300 seconds: whole minutes as a number text, then the
// hundredths of a minute that the seconds make, remainder dropped.
std::string LimitMinutesText(std::int32_t limitSeconds) {
  return platform::NumberText(limitSeconds / 60) + "." +
         std::to_string((limitSeconds % 60) * 100 / 60);
}

// The idle limit passed: the caller is told before he is sent back.
void KeyboardTimeout(DoorParts& door) {
  NewLines(door.screen, 2);
  ShowText(door.screen, {.text = "Keyboard timeout after" + LimitMinutesText(kIdleLimitSeconds) +
                                 " minutes . . .",
                         .foreground = kLightRed, .beep = true, .lineFeeds = 1, .centred = true});
  Delay(door.keys, 3);
}

// The caller's time is used up.
void TimeExpired(DoorParts& door) {
  NewLines(door.screen, 1);
  ShowText(door.screen, {.text = "Sorry, but your time has expired!", .foreground = kLightRed,
                         .beep = true, .lineFeeds = 1, .centred = true});
}

// Carrier lost (or the session hung up): said on the local console only.
void CarrierLost(DoorParts& door) {
  if (!door.session.ScreenDisplay) return;
  ClearScreen(door.screen, kBlack);
  WriteLocal(door.console, 10, 20, "Carrier lost ...", platform::Attribute(kLightRed, kBlack));
  door.console.screen().SetTextAttribute(platform::Attribute(kLightCyan, kBlack));
  door.console.Write(" Loading " + door.session.BbsName);
}

// The caller's port on standard input and output found no driver.
void NoFossilDriver(DoorParts& door) {
  ClearScreen(door.screen, kBlack);
  ShowText(door.screen, {.text = "Fossil driver not initialized!", .foreground = kLightRed,
                         .blink = true, .row = 10, .column = 1, .lineFeeds = 1, .centred = true});
  Delay(door.keys, 5);
}

}  // namespace

void EndSession(DoorParts& door, SessionEnd end) {
  door.startUp.SessionEnding = true;
  switch (end) {
    case SessionEnd::kNotStarted:
      return;
    case SessionEnd::kCarrierLost:
      CarrierLost(door);
      DoorExit(door, "N");
      return;
    case SessionEnd::kIdleLimit:
      KeyboardTimeout(door);
      break;
    case SessionEnd::kTimeUsedUp:
      TimeExpired(door);
      break;
    case SessionEnd::kNoFossilDriver:
      NoFossilDriver(door);
      break;
    case SessionEnd::kFarewell:
      break;
  }
  DoorExit(door, "Y");
}

void DoorExit(DoorParts& door, std::string_view answer) {
  if (door.startUp.LocalCommandLine()) {
    door.console.Write(door.texts.LineEnd + "Returning you to DOS" + door.texts.LineEnd);
  } else {
    if (platform::UpperCase(answer) == "Y") ShowFarewell(door);
    const auto result = dropfiles::WriteBackDropFile(door.session, door.clock.Now());
    if (result == dropfiles::WriteBackResult::kNotWritten) ShowWriteBackFailure(door);
  }
  if (door.error.PendingErrorCode != 0) {
    AppendToErrorLog(door, "Gatewerks: ERROR # " + LogNumber(door.error.PendingErrorCode) +
                               " AT LINE " + LogNumber(door.error.PendingErrorLocation) +
                               LogStamp(door));
  }
  if (!door.session.LocalMode) CloseCallersPort(door.output, door.line);
}

void ErrorTrap(DoorParts& door, int errorCode, int locationNumber, std::string_view detail) {
  door.startUp.SessionEnding = true;
  const std::string_view message = platform::ErrorMessage(errorCode);
  TellCaller(door, StopText(door, errorCode));
  ClearLocalWindow(door.console);
  door.console.Beep();
  DrawErrorBanner(door.console);
  WriteLocal(door.console, 20, 20, message, platform::Attribute(kLightRed, kBlack, true));
  door.console.screen().SetTextAttribute(platform::Attribute(kBrightWhite, kBlack));
  door.console.Write("  Aborting......." + door.texts.LineEnd);
  WaitForLocalKey(door.keys, 2);
  AppendToErrorLog(door, "Gatewerks: ERROR # " + LogNumber(errorCode) + " in Line" +
                             LogNumber(locationNumber) + LogStamp(door));
  if (!detail.empty()) LogNote(door, detail);
  if (door.line.IsOpen()) CloseCallersPort(door.output, door.line);
}

void EndWithoutSession(DoorParts& door, std::string_view reason, std::string_view callerReason) {
  door.startUp.SessionEnding = true;
  TellCaller(door, "Sorry, " + DoorName(door) + " cannot start: " + std::string(callerReason));
  LogNote(door, reason);
  if (door.line.IsOpen()) CloseCallersPort(door.output, door.line);
}

void ShowDropFileNotice(DoorParts& door, std::string_view text) {
  ClearLocalWindow(door.console);
  door.console.Beep();
  WriteLocal(door.console, 19, 20, text, platform::Attribute(kLightRed, kBlack));
  WaitForLocalKey(door.keys, 4);
}

void LogNote(DoorParts& door, std::string_view note) {
  AppendToErrorLog(door, "Gatewerks: " + std::string(note) + LogStamp(door));
}

}  // namespace doorkit
