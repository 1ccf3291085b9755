#include "game/play.h"

#include "doorkit/display.h"
#include "doorkit/file_display.h"
#include "doorkit/input.h"
#include "game/board.h"
#include "game/round.h"
#include "league/commands.h"
#include "platform/text.h"
#include "records/game_files.h"
#include "records/stats_panel.h"

namespace game {

namespace {

inline constexpr const char* kHelpFile = "QLEXOR.HLP";

// Deal: the animation, then a new letter in the "Ltr" box.
void DealLetter(Game& game) {
  ShowDealFrames(game.door, game.message);
  game.round.CurrentLetter = game.draw.Next();
  ShowCurrentLetter(game.door, game.message, game.round.CurrentLetter);
}

// Keys 1 to 3: the letter onto the board, drawn on its square.
void Place(Game& game, std::optional<Square> (*action)(RoundState&)) {
  const char letter = game.round.CurrentLetter;
  if (std::optional<Square> square = action(game.round)) {
    ShowSquare(game.door, game.message, *square, letter);
  }
}

// Key D: the letter onto the discard row.
void Discard(Game& game) {
  DiscardLetter(game.round);
  ShowDiscards(game.door, game.message, game.round);
}

// Acts on one key; true when it was Q.
bool ActOnKey(Game& game, char key) {
  if (key == '1') {
    Place(game, PlaceInWord1);
  } else if (key == '2') {
    Place(game, PlaceInWord2);
  } else if (key == '3') {
    Place(game, PlaceInWord3);
  } else if (key == 'R') {
    Redraw(game);
  } else if (key == 'D' && CanDiscard(game.round)) {
    Discard(game);
  } else if (key == '?') {
    ShowHelp(game);
  } else if (key == 'S') {
    ShowScoreboard(game);
    Redraw(game);
  } else if (key == 'Q') {
    return true;
  }
  return false;
}

}  // namespace

std::optional<char> KeyWait(Game& game) {
  doorkit::ReadInput(game.door, {.maxLength = 1, .timeoutSeconds = kIdleSeconds, .returnAtMax = 1,
                                 .row = 14, .column = 10});
  const std::string answer = platform::UpperCase(game.door.input.InputText);
  if (platform::LeadingNumber(answer) == -1) return std::nullopt;
  game.message.text.clear();
  return answer.empty() ? '\0' : answer[0];
}

RoundOutcome PlayRound(Game& game) {
  for (;;) {
    DealLetter(game);
    game.round.LetterWaiting = true;
    while (game.round.LetterWaiting) {
      const std::optional<char> key = KeyWait(game);
      if (!key) return RoundOutcome::kTimedOut;
      if (ActOnKey(game, *key)) return RoundOutcome::kQuit;
      if (RoundComplete(game.round)) return RoundOutcome::kComplete;
    }
  }
}

void Redraw(Game& game) {
  DrawTitleHeader(game.door, game.message);
  DrawBoard(game.door, game.message, game.round);
  DrawDiscardRow(game.door, game.message, game.round);
  records::DrawStatisticsPanel(game.door, game.message, game.player, game.config.playsPerDay);
}

void ShowHelp(Game& game) {
  doorkit::ClearScreen(game.door, 0);
  doorkit::ShowTextFile(game.door, kHelpFile, 1, 0);
  Redraw(game);
}

void ShowScoreboard(Game& game) {
  doorkit::ClearScreen(game.door, 0);
  doorkit::ShowAnsiFile(game.door, std::string(records::kColourBulletin), 1, 0);
  if (const std::optional<std::string> league = league::BulletinForCallers()) {
    doorkit::ClearScreen(game.door, 0);
    doorkit::ShowAnsiFile(game.door, *league, 1, 0);
  }
}

}  // namespace game
