#include "game/program.h"

#include <exception>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/kit_modes.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "doorkit/startup.h"
#include "doorkit/terminal_probe.h"
#include "game/board.h"
#include "game/game_config.h"
#include "game/play.h"
#include "game/round.h"
#include "game/scoring.h"
#include "game/stats_panel.h"
#include "platform/command_line.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/signals.h"
#include "platform/text.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"

namespace game {

namespace {

constexpr const char* kDoorTitle = "Q-Lexor ";
constexpr const char* kVersion = "1.4";

// A plain line on the local console, before any session exists.
void ConsoleLine(doorkit::Door& door, std::string_view text) {
  door.console.Write(std::string(text) + "\r\n");
}


// The fixed values and the command word; a missing high-score file (or
// "NEW") is written afresh with a rollover, and the command word becomes
// "NEW". No session when the command line asked for nothing more.
std::optional<doorkit::SessionEnd> PrepareFiles(Game& game, std::string_view commandTail) {
  game.door.session.DoorTitle = kDoorTitle;
  game.door.texts.VersionText = kVersion;
  game.commandLine = CommandWord(commandTail);
  game.commandWord = game.commandLine;
  // Known from the start, so that a failure before the session is up can
  // still tell a caller on standard input and output.
  game.door.startUp.CommandLine = game.commandLine;
  const bool fresh = records::PrepareHighScoreFile(
      game.door.clock, game.commandWord, game.config.minPlaysForScoreboard,
      [&] { ConsoleLine(game.door, "Initializing program....."); });
  if (fresh) game.commandWord = "NEW";
  if (game.commandLine == "NEW") return doorkit::SessionEnd::kNotStarted;
  return std::nullopt;
}

// Start-up of the session and the game's configuration lines; an ending
// when the session cannot go on.
std::optional<doorkit::SessionEnd> StartSession(Game& game) {
  platform::TextLines config("");
  if (const auto end = doorkit::StartDoor(game.door, &config)) return end;
  OpenLocalConfiguration(game.door.session, game.commandLine, config);
  game.config = ReadGameLines(config);
  doorkit::ProbeTerminal(game.door);
  doorkit::ProbeCharset(game.door);
  return std::nullopt;
}

// A caller whose terminal cannot show ANSI is sent back: the notice where
// the cursor stands, then two line breaks (as two empty texts).
doorkit::SessionEnd RefuseWithoutAnsi(Game& game) {
  const doorkit::Screen& screen = game.door.screen;
  const char* notice = "Sorry, Q-Lexor requires ANSI graphic capabilities";
  doorkit::ShowText(screen, {.text = notice, .foreground = doorkit::kWhite,
                             .background = doorkit::kBlack, .colourCodes = true});
  for (int i = 0; i < 2; ++i) {
    doorkit::ShowText(screen, {.foreground = doorkit::kWhite, .background = doorkit::kBlack,
                               .lineFeeds = 1, .colourCodes = true});
  }
  return doorkit::PressEnter(screen, game.door.keys)
      .Ends()
      .value_or(doorkit::SessionEnd::kFarewell);
}

// Columns inside the refusal box (8 to 72, frame excluded).
constexpr std::size_t kRefusalInside = 72 - 8 - 1;
constexpr TextStyle kNoPlaysStyle{
    .foreground = doorkit::kYellow, .background = doorkit::kBrown, .blink = true};

// No plays left today: the refusal box, then the quit path.
doorkit::SessionEnd RefuseRound(Game& game) {
  doorkit::BOXIT(game.door.screen, 8, 8, 11, 72,
                 {.style = doorkit::BoxFrame::kSingle, .frameForeground = doorkit::kWhite,
                  .frameBackground = doorkit::kBrown, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kBrown, .shadowColour = doorkit::kBlack});
  game.screen.ShowCentred(9, "Sorry, no plays left today.", kNoPlaysStyle);
  // The configuration's line as written, cut to the room the box leaves.
  const std::string sentence = "Only  calls per day, try again tommorrow...";
  const std::string limit = game.config.playsPerDay.substr(0, kRefusalInside - sentence.size());
  game.screen.ShowCentred(10, "Only " + limit + " calls per day, try again tommorrow...",
                          {.foreground = doorkit::kYellow, .background = doorkit::kBrown});
  if (const auto end = doorkit::PressEnter(game.door.screen, game.door.keys).Ends()) return *end;
  return Quit(game);
}

// Round start: the month check, the player's record and the daily limit,
// the board for the round, and the dictionary in the first round. An
// ending when the caller has no plays left today.
std::optional<doorkit::SessionEnd> StartRound(Game& game) {
  game::StartRound(game.round);
  records::CheckMonth(game.door.clock, game.commandWord, game.config.minPlaysForScoreboard);
  game.player = records::LoadPlayer(game.door.clock, game.door.session.UserName,
                                    game.door.session.UserName);
  if (records::StartPlayerRound(game.player, game.config.playsPerDay, game.door.clock) ==
      records::RoundStart::kNoPlaysLeft) {
    return RefuseRound(game);
  }
  BlankSquares(game.screen);
  DrawDiscardRow(game.screen, game.round);
  DrawStatisticsPanel(game.screen, game.player, game.config.playsPerDay);
  LoadDictionary(game.screen, game.dictionary);
  return std::nullopt;
}

// The door from its command word until the session ends: the files, the
// session, the ANSI check, the game screen and the rounds.
doorkit::SessionEnd PlayDoor(Game& game, std::string_view commandTail) {
  doorkit::Door& door = game.door;
  if (const auto end = PrepareFiles(game, commandTail)) return *end;
  if (const auto end = StartSession(game)) return *end;
  if (!door.session.AnsiTerminal) return RefuseWithoutAnsi(game);
  DrawTitleHeader(game.screen, TitleLine(game));
  DrawBoard(game.screen, game.round);
  for (;;) {
    if (const auto end = StartRound(game)) return *end;
    if (const auto end = PlayRound(game)) return *end;
    if (const auto end = ScoreRound(game)) return *end;
  }
}

}  // namespace

std::string CommandWord(std::string_view commandTail) {
  return platform::UpperCase(platform::TrimLeft(commandTail));
}

void OpenLocalConfiguration(dropfiles::DoorSession& session, std::string_view commandLine,
                            platform::TextLines& config) {
  if (!platform::HasCommandWord(commandLine, "LOCAL")) return;
  const std::string_view firstWord = commandLine.substr(0, commandLine.find(' '));
  const bool named = firstWord != "LOCAL" && !firstWord.empty();
  config = platform::TextFileReader(named ? firstWord : platform::kConfigFileName);
  ReadSessionLines(config, session);
}

doorkit::SessionEnd RunDoorProgram(doorkit::Door& door, std::string_view commandTail) {
  Game game(door);
  try {
    return PlayDoor(game, commandTail);
  } catch (const platform::HangupWhileWaiting&) {
    // The board hung up while the door waited for another node's lock: a
    // loss of carrier, or no session when none had started.
    return door.startUp.SessionStarted ? doorkit::SessionEnd::kCarrierLost
                                       : doorkit::SessionEnd::kNotStarted;
  }
}

int RunDoor(doorkit::Door& door, std::string_view commandTail) {
  try {
    try {
      doorkit::EndSession(door, RunDoorProgram(door, commandTail));
    } catch (const std::exception& fault) {
      const platform::RuntimeError error = platform::RuntimeErrorOf(fault);
      doorkit::ErrorTrap(door, error.code(), error.location(), error.detail());
    }
  } catch (const std::exception&) {
    // The error trap itself failed (memory is short): nothing more can be
    // shown or logged, but the door still ends in order.
  }
  return 0;
}

}  // namespace game
