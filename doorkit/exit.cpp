#include "doorkit/exit.h"

#include <algorithm>
#include <string>

#include "doorkit/banner_font.h"
#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/kit_text.h"
#include "doorkit/sending.h"
#include "dropfiles/write_back.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace doorkit {

namespace {

constexpr std::string_view kErrorLog = "GWERKS.ERR";
constexpr std::uint8_t kBannerAttribute = 207;  // blinking bright white on red
constexpr std::uint8_t kFullBlock = 219;
constexpr int kLongestPaddedLine = 78;

// A number as the error log writes it: " 53 ", "-2 ".
std::string LogNumber(int value) { return platform::NumberText(value) + " "; }

// " ON 03-14-2024 AT 12:00:00"
std::string LogStamp(const Door& door) {
  const platform::LocalTime now = door.clock.Now();
  return " ON " + platform::DateText(now) + " AT " + platform::TimeText(now);
}

// Appends one line; when the log cannot be written (a read-only or full
// door directory) the line goes to standard error, so that it is not lost.
void AppendToErrorLog(Door& door, std::string_view line) {
  try {
    platform::AppendToFile(kErrorLog, std::string(line) + "\r\n");
  } catch (const platform::RuntimeError&) {
    door.console.ReportOnStandardError(line);
  }
}

// The door's name for the caller: its title, or "the door" before it has one.
std::string DoorName(const Door& door) {
  const std::string title(platform::Trim(door.session.DoorTitle));
  return title.empty() ? "the door" : title;
}

// The caller's one line about a run-time error.
std::string StopText(const Door& door, int errorCode) {
  return "Sorry, " + DoorName(door) + " had to stop: " +
         std::string(platform::ErrorMessage(errorCode)) + " (error " + std::to_string(errorCode) + ").";
}

// Standard input and output are the caller's line: an open port there, for
// a caller who is to be told something before the session is up.
bool OpenStandardIoLine(Door& door) {
  if (!door.startUp.CallerOnStandardIo()) return false;
  try {
    int answer = 0;
    // Flow control is the board's own on this connection.
    door.line.OpenPort(door.session.ComPort, answer, 0, true);
  } catch (const platform::RuntimeError&) {
    return false;
  }
  return door.line.IsOpen();
}

// Blanks that centre a line of `visible` characters on a terminal without
// ANSI, which cannot be told where to write.
std::string CentringPad(std::string_view visible) {
  const int length = std::min(static_cast<int>(visible.size()), kLongestPaddedLine);
  return std::string(static_cast<std::size_t>(platform::RoundHalfEven((80 - length) / 2.0)), ' ');
}

// A farewell line: centred on an ANSI terminal, padded otherwise.
void ShowFarewellLine(Door& door, const std::string& marked, std::string_view visible,
                      int foreground, int lineFeeds) {
  if (door.session.AnsiTerminal) {
    ShowText(door, {.text = marked, .foreground = foreground, .lineFeeds = lineFeeds, .centred = 1,
                    .colourCodes = 1});
  } else {
    ShowText(door, {.text = CentringPad(visible) + marked, .foreground = foreground,
                    .lineFeeds = lineFeeds, .colourCodes = 1});
  }
}

// The two farewell lines to a caller who goes back to the BBS.
void ShowFarewell(Door& door) {
  const std::string title = door.session.DoorTitle;
  const std::string bbs(platform::Trim(door.session.BbsName));
  NewLines(door, 1);
  ShowFarewellLine(door, "Thank you for using ^" + title + "^", "Thank you for using " + title, 14, 1);
  NewLines(door, 1);
  ShowFarewellLine(door, "Please wait while |" + bbs + "| reloads.",
                   "Please wait while " + bbs + " reloads.", 11, 0);
  ShowText(door, {.text = " ", .lineFeeds = 1});
}

// No drop file was read, so none can be written: the sysop is told.
void ShowWriteBackFailure(Door& door) {
  door.console.Beep();
  ClearLocalWindow(door);
  DrawErrorBanner(door);
  WriteLocal(door, 20, 20, "Error writing System File!!", platform::Attribute(12, 0));
  Delay(door, 4);
}

}  // namespace

void DoorExit(Door& door, std::string_view answer) {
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
  if (!door.session.LocalMode) CloseCallersPort(door);
  throw platform::ProgramEnd{0};
}

void ErrorTrap(Door& door, int errorCode, int locationNumber, std::string_view detail) {
  const std::string_view message = platform::ErrorMessage(errorCode);
  TellCaller(door, StopText(door, errorCode));
  ClearLocalWindow(door);
  door.console.Beep();
  DrawErrorBanner(door);
  WriteLocal(door, 20, 20, message, platform::Attribute(12, 0, true));
  door.console.screen().SetTextAttribute(platform::Attribute(15, 0));
  door.console.Write("  Aborting......." + door.texts.LineEnd);
  WaitForLocalKey(door, 2);
  AppendToErrorLog(door, "Gatewerks: ERROR # " + LogNumber(errorCode) + " in Line" +
                             LogNumber(locationNumber) + LogStamp(door));
  if (!detail.empty()) LogNote(door, detail);
  if (door.line.IsOpen()) CloseCallersPort(door);
  throw platform::ProgramEnd{0};
}

void EndWithoutSession(Door& door, std::string_view reason, std::string_view callerReason) {
  TellCaller(door, "Sorry, " + DoorName(door) + " cannot start: " + std::string(callerReason));
  LogNote(door, reason);
  if (door.line.IsOpen()) CloseCallersPort(door);
  throw platform::ProgramEnd{0};
}

void TellCaller(Door& door, std::string_view text) {
  if (!door.line.IsOpen() && !OpenStandardIoLine(door)) return;
  door.line.SendText(door.texts.LineEnd + std::string(text) + door.texts.LineEnd);
}

void BigBanner(platform::ScreenModel& screen, std::string_view text, std::string_view fill,
               int row, int column, std::uint8_t attribute) {
  const std::uint8_t fillChar = fill.empty() ? kFullBlock : static_cast<std::uint8_t>(fill[0]);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const BannerGlyph glyph = BannerGlyphOf(static_cast<std::uint8_t>(text[i]));
    const int left = column + static_cast<int>(i) * 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (!(glyph[y] & (0x80 >> x))) continue;
        const int r = row + y, c = left + x;
        if (r < 1 || r > platform::kScreenRows || c < 1 || c > platform::kScreenColumns) continue;
        screen.Put(r, c, platform::Cell{fillChar, attribute});
      }
    }
  }
}

void DrawErrorBanner(Door& door) {
  BigBanner(door.console.screen(), "ERROR!", "#", 8, 20, kBannerAttribute);
  door.console.Refresh();
}

void ShowDropFileNotice(Door& door, std::string_view text) {
  ClearLocalWindow(door);
  door.console.Beep();
  WriteLocal(door, 19, 20, text, platform::Attribute(12, 0));
  WaitForLocalKey(door, 4);
}

void LogNote(Door& door, std::string_view note) {
  AppendToErrorLog(door, "Gatewerks: " + std::string(note) + LogStamp(door));
}

}  // namespace doorkit
