#include "game/program.h"

#include <exception>
#include <new>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/exit.h"
#include "doorkit/input.h"
#include "doorkit/startup.h"
#include "game/board.h"
#include "game/game_config.h"
#include "game/play.h"
#include "game/round.h"
#include "game/scoring.h"
#include "platform/command_line.h"
#include "platform/config_layout.h"
#include "platform/error.h"
#include "platform/file_lock.h"
#include "platform/text.h"
#include "records/player_file.h"
#include "records/player_record.h"
#include "records/standings.h"
#include "records/stats_panel.h"

namespace game {

namespace {

constexpr const char* kDoorTitle = "Q-Lexor ";
constexpr const char* kVersion = "1.4";
constexpr int kOutOfMemory = 7;

// A plain line on the local console, before any session exists.
void ConsoleLine(doorkit::Door& door, std::string_view text) {
  door.console.Write(std::string(text) + "\r\n");
}

// The text centred on a row, in foreground on background.
void ShowCentred(Game& game, int row, const std::string& text, int foreground,
                 int background, int blink) {
  game.message.text = text;
  game.message.foreground = foreground;
  game.message.background = background;
  game.message.blink = blink;
  game.message.row = row;
  game.message.centred = 1;
  doorkit::Show(game.door, game.message);
}

// The fixed values and the command word; a missing high-score file (or
// "NEW") is written afresh with a rollover, and the command word becomes
// "NEW". False when the command line asked for nothing more.
bool PrepareFiles(Game& game, std::string_view commandTail) {
  game.door.session.DoorTitle = kDoorTitle;
  game.door.texts.VersionText = kVersion;
  game.message.colourCodes = 1;
  game.commandLine = CommandWord(commandTail);
  game.commandWord = game.commandLine;
  // Known from the start, so that a failure before the session is up can
  // still tell a caller on standard input and output.
  game.door.startUp.CommandLine = game.commandLine;
  const bool fresh = records::PrepareHighScoreFile(
      game.door.clock, game.commandWord, game.config.minPlaysForScoreboard,
      [&] { ConsoleLine(game.door, "Initializing program....."); });
  if (fresh) game.commandWord = "NEW";
  return game.commandLine != "NEW";
}

// Start-up of the session and the game's configuration lines.
void StartSession(Game& game) {
  game.door.startUp.CommandLine = game.commandLine;
  platform::TextLines config("");
  doorkit::StartDoor(game.door, &config);
  OpenLocalConfiguration(game.door, game.commandLine, config);
  game.config = ReadGameLines(config);
  doorkit::ProbeTerminal(game.door);
  doorkit::ProbeCharset(game.door);
}

// A caller whose terminal cannot show ANSI is sent back.
[[noreturn]] void RefuseWithoutAnsi(Game& game) {
  game.message.foreground = 7;
  game.message.text = "Sorry, Q-Lexor requires ANSI graphic capabilites";
  game.message.lineFeeds = 0;
  doorkit::Show(game.door, game.message);
  doorkit::Show(game.door, game.message);
  doorkit::Show(game.door, game.message);
  doorkit::PressEnter(game.door);
  doorkit::DoorExit(game.door, "Y");
}

// Quit path: the scoreboard, a clear screen, back to the BBS.
[[noreturn]] void Quit(Game& game) {
  ShowScoreboard(game);
  doorkit::ClearScreen(game.door, 0);
  doorkit::DoorExit(game.door, "Y");
}

// Idle path: the notice where the key wait left the cursor, back to the BBS.
[[noreturn]] void IdleTimeOut(Game& game) {
  game.message.text = "Idle time out - - returning to BBS";
  doorkit::Show(game.door, game.message);
  doorkit::DoorExit(game.door, "Y");
}

// Columns inside the refusal box (8 to 72, frame excluded).
constexpr std::size_t kRefusalInside = 72 - 8 - 1;

// No plays left today: the refusal box, then the quit path.
[[noreturn]] void RefuseRound(Game& game) {
  doorkit::BOXIT(game.door, 8, 8, 11, 72,
                 {.style = 1, .frameForeground = 7, .frameBackground = 6, .fillForeground = 0,
                  .fillBackground = 6, .shadowColour = 0});
  ShowCentred(game, 9, "Sorry, no plays left today.", 14, 6, 1);
  // The configuration's line as written, cut to the room the box leaves.
  const std::string sentence = "Only  calls per day, try again tommorrow...";
  const std::string limit = game.config.playsPerDay.substr(0, kRefusalInside - sentence.size());
  ShowCentred(game, 10, "Only " + limit + " calls per day, try again tommorrow...", 14, 6, 0);
  doorkit::PressEnter(game.door);
  Quit(game);
}

// Round start: the month check, the player's record and the daily limit,
// the board for the round, and the dictionary in the first round.
void StartRound(Game& game) {
  game::StartRound(game.round);
  records::CheckMonth(game.door.clock, game.commandWord, game.config.minPlaysForScoreboard);
  game.player = records::LoadPlayer(game.door.clock, game.door.session.UserName,
                                    game.door.session.UserName);
  if (records::StartPlayerRound(game.player, game.config.playsPerDay, game.door.clock) ==
      records::RoundStart::kNoPlaysLeft) {
    RefuseRound(game);
  }
  BlankSquares(game.door, game.message);
  DrawDiscardRow(game.door, game.message, game.round);
  records::DrawStatisticsPanel(game.door, game.message, game.player, game.config.playsPerDay);
  LoadDictionary(game.door, game.message, game.dictionary);
}

}  // namespace

std::string CommandWord(std::string_view commandTail) {
  return platform::UpperCase(platform::TrimLeft(commandTail));
}

void OpenLocalConfiguration(doorkit::Door& door, std::string_view commandLine,
                            platform::TextLines& config) {
  if (!platform::HasCommandWord(commandLine, "LOCAL")) return;
  const std::string_view firstWord = commandLine.substr(0, commandLine.find(' '));
  const bool named = firstWord != "LOCAL" && !firstWord.empty();
  config = platform::TextFileReader(named ? firstWord : platform::kConfigFileName);
  ReadSessionLines(config, door.session);
}

void RunDoorProgram(doorkit::Door& door, std::string_view commandTail) {
  Game game(door);
  if (!PrepareFiles(game, commandTail)) throw platform::ProgramEnd{0};
  StartSession(game);
  if (!door.session.AnsiTerminal) RefuseWithoutAnsi(game);
  game.message.SetGameDefaults();
  DrawTitleHeader(door, game.message);
  DrawBoard(door, game.message, game.round);
  for (;;) {
    StartRound(game);
    const RoundOutcome outcome = PlayRound(game);
    if (outcome == RoundOutcome::kQuit) Quit(game);
    if (outcome == RoundOutcome::kTimedOut) IdleTimeOut(game);
    if (!ScoreRound(game)) IdleTimeOut(game);
  }
}

int RunDoor(doorkit::Door& door, std::string_view commandTail) {
  try {
    try {
      RunDoorProgram(door, commandTail);
    } catch (const platform::RuntimeError& error) {
      doorkit::ErrorTrap(door, error.code(), error.location(), error.detail());
    } catch (const platform::HangupWhileWaiting&) {
      // Hung up while waiting for another node's lock: a loss of carrier.
      if (!door.startUp.SessionStarted) return 0;
      doorkit::CarrierLostExit(door);
    } catch (const std::bad_alloc&) {
      doorkit::ErrorTrap(door, kOutOfMemory, 0);
    } catch (const std::exception&) {
      doorkit::ErrorTrap(door, platform::errc::kIllegalFunctionCall, 0);
    }
  } catch (const platform::ProgramEnd& end) {
    return end.exitCode;
  } catch (const std::exception&) {
    // The error trap itself failed (memory is short): nothing more can be
    // shown or logged, but the door still ends in order.
  }
  return 0;
}

}  // namespace game
