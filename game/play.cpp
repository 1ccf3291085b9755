#include "game/play.h"

#include <string>

#include "doorkit/display.h"
#include "doorkit/kit_modes.h"
#include "doorkit/file_display.h"
#include "doorkit/input.h"
#include "game/board.h"
#include "game/round.h"
#include "game/stats_panel.h"
#include "league/commands.h"
#include "platform/text.h"
#include "records/game_files.h"

namespace game {

namespace {

// Deal: the animation, then a new letter in the "Ltr" box.
void DealLetter(Game& game) {
  ShowDealFrames(game.screen);
  game.round.currentLetter = game.draw.Next();
  ShowCurrentLetter(game.screen, game.round.currentLetter);
}

// Keys 1 to 3: the letter into that word on the board, drawn on its square.
void Place(Game& game, int word) {
  const char letter = game.round.currentLetter;
  if (std::optional<Square> square = PlaceInWord(game.round, word)) {
    ShowSquare(game.screen, *square, letter);
  }
}

// Key D: the letter onto the discard row.
void Discard(Game& game) {
  DiscardLetter(game.round);
  ShowDiscards(game.screen, game.round);
}

// Key S: the scoreboard, then the game screen again.
std::optional<doorkit::SessionEnd> ScoreboardAndBack(Game& game) {
  if (const auto end = ShowScoreboard(game)) return end;
  Redraw(game);
  return std::nullopt;
}

// Acts on one key; an ending when the key ends the session (Q) or the
// session ends while it is acted on.
std::optional<doorkit::SessionEnd> ActOnKey(Game& game, char key) {
  if (key >= '1' && key <= '3') {
    Place(game, key - '0');
  } else if (key == 'R') {
    Redraw(game);
  } else if (key == 'D' && CanDiscard(game.round)) {
    Discard(game);
  } else if (key == '?') {
    return ShowHelp(game);
  } else if (key == 'S') {
    return ScoreboardAndBack(game);
  } else if (key == 'Q') {
    return Quit(game);
  }
  return std::nullopt;
}

// A bulletin as the BBS shows it, then a press of ENTER.
std::optional<doorkit::SessionEnd> ShowBulletin(Game& game, const std::string& path) {
  return doorkit::ShowAnsiFile(game.door.screen, game.door.keys, path,
                               doorkit::AfterDisplay::kPressEnter, doorkit::Abortable::kNo);
}

// No key within the idle time: the notice where the key wait left the
// cursor, in the colours of the last text shown, then back to the BBS.
doorkit::SessionEnd IdleTimeOut(Game& game) {
  game.screen.ShowInLastColours("Idle time out - - returning to BBS");
  return doorkit::SessionEnd::kFarewell;
}

}  // namespace

KeyOrEnd KeyWait(Game& game) {
  const doorkit::InputResult answer =
      doorkit::ReadInput(game.door.screen, game.door.keys,
                         {.maxLength = 1, .timeoutSeconds = kIdleSeconds, .returnAtMax = true,
                          .row = 14, .column = 10});
  if (const auto end = answer.Ends()) return *end;
  if (answer.End == doorkit::InputEnd::kTimedOut) return IdleTimeOut(game);
  const std::string key = platform::UpperCase(answer.InputText);
  return key.empty() ? '\0' : key[0];
}

std::optional<doorkit::SessionEnd> PlayRound(Game& game) {
  for (;;) {
    DealLetter(game);
    game.round.letterWaiting = true;
    while (game.round.letterWaiting) {
      const KeyOrEnd key = KeyWait(game);
      if (const auto* end = std::get_if<doorkit::SessionEnd>(&key)) return *end;
      if (const auto end = ActOnKey(game, std::get<char>(key))) return end;
      if (RoundComplete(game.round)) return std::nullopt;
    }
  }
}

void Redraw(Game& game) {
  DrawTitleHeader(game.screen, TitleLine(game));
  DrawBoard(game.screen, game.round);
  DrawDiscardRow(game.screen, game.round);
  DrawStatisticsPanel(game.screen, game.player, game.config.playsPerDay);
}

std::optional<doorkit::SessionEnd> ShowHelp(Game& game) {
  doorkit::ClearScreen(game.door.screen, doorkit::kBlack);
  if (const auto end = doorkit::ShowTextFile(game.door.screen, game.door.keys, kHelpFile,
                                             doorkit::AfterDisplay::kPressEnter,
                                             doorkit::TextFileMode::kInPlace)) {
    return end;
  }
  Redraw(game);
  return std::nullopt;
}

std::optional<doorkit::SessionEnd> ShowScoreboard(Game& game) {
  const doorkit::Screen& screen = game.door.screen;
  doorkit::ClearScreen(screen, doorkit::kBlack);
  const std::string bulletin(records::kColourBulletin);
  if (const auto end = ShowBulletin(game, bulletin)) return end;
  if (const std::optional<std::string> league = league::BulletinForCallers()) {
    doorkit::ClearScreen(screen, doorkit::kBlack);
    return ShowBulletin(game, *league);
  }
  return std::nullopt;
}

doorkit::SessionEnd Quit(Game& game) {
  if (const auto end = ShowScoreboard(game)) return *end;
  doorkit::ClearScreen(game.door.screen, doorkit::kBlack);
  return doorkit::SessionEnd::kFarewell;
}

}  // namespace game
