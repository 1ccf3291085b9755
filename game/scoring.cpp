#include "game/scoring.h"

#include <string>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/kit_modes.h"
#include "game/letters.h"
#include "game/play.h"
#include "game/round.h"
#include "league/commands.h"
#include "platform/text.h"
#include "records/high_score.h"
#include "records/player_file.h"
#include "records/standings.h"

namespace game {

RoundScores ScoreWords(RoundState& round, const Dictionary& dictionary) {
  std::string words[kWordCount];
  bool accepted[kWordCount];
  for (int i = 0; i < kWordCount; ++i) {
    words[i] = WordText(round, i + 1);
    accepted[i] = dictionary.Accepts(words[i]);
  }
  RoundScores scores;
  round.roundTotal = 0;
  for (int i = 0; i < kWordCount; ++i) {
    round.wordScore = accepted[i] ? WordValue(words[i]) : 0;
    scores.shown[i] = (i + 1) * round.wordScore;
    round.roundTotal += scores.shown[i];
    round.wordScore = 0;
  }
  scores.total = round.roundTotal;
  return scores;
}

namespace {

// The results: black on white; the footer while the records are brought up
// to date, blue on white, and the prompt for a key, blinking red on white.
constexpr TextStyle kResultStyle{.foreground = doorkit::kBlack, .background = doorkit::kWhite};
constexpr TextStyle kUpdatingStyle{.foreground = doorkit::kBlue, .background = doorkit::kWhite};
constexpr TextStyle kPressEnterStyle{
    .foreground = doorkit::kRed, .background = doorkit::kWhite, .blink = true};

// Two eleven-character lines under the scores, at rows 11 and 12.
void ShowFooter(Game& game, const char* first, const char* second, TextStyle style) {
  game.screen.ShowAt(11, 34, first, style);
  game.screen.ShowAt(12, 34, second, style);
}

// The results box with the three words and their weighted scores.
void ShowResults(Game& game, const RoundScores& scores) {
  doorkit::BOXIT(game.door.screen, 6, 29, 12, 49,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kWhite, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kWhite, .shadowColour = doorkit::kBlack,
                  .title = "WORD     POINTS", .titleForeground = doorkit::kBlue,
                  .titleBackground = doorkit::kWhite});
  GameScreen& screen = game.screen;
  for (int word = 1; word <= kWordCount; ++word) {
    screen.ShowAt(6 + word, 31, "#" + std::to_string(word) + ".." + WordText(game.round, word),
                  kResultStyle);
  }
  screen.ShowAt(10, 31, "TOTAL...", kResultStyle);
  for (int i = 0; i < 3; ++i) {
    screen.ShowAt(7 + i, 44, platform::NumberText(scores.shown[i]), kResultStyle);
  }
  screen.ShowAt(10, 44, platform::NumberText(scores.total), kResultStyle);
}

// The player's record, the champion and the lists, in this order; then the
// board's standing goes to the league, where there is one.
void UpdateRecords(Game& game) {
  records::SaveRound(game.player, game.round.roundTotal);
  records::UpdateChampion(game.door.session.UserName, game.player.HighPoints);
  records::UpdateLists(game.door.clock, game.door.session.UserName,
                       platform::NumberText(game.round.roundTotal),
                       game.config.minPlaysForScoreboard);
  league::ExchangeAfterRound(game.door.clock, game.door.wait);
}

// Covers the results box and its shadow with the red of the game screen.
void RemoveResults(Game& game) {
  doorkit::BOXIT(game.door.screen, 6, 29, 13, 51,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kRed,
                  .frameBackground = doorkit::kRed, .fillForeground = doorkit::kRed,
                  .fillBackground = doorkit::kRed});
}

}  // namespace

std::optional<doorkit::SessionEnd> ScoreRound(Game& game) {
  const RoundScores scores = ScoreWords(game.round, game.dictionary);
  ShowResults(game, scores);
  ShowFooter(game, " Updating  ", "Scoreboard ", kUpdatingStyle);
  UpdateRecords(game);
  ShowFooter(game, "Press ENTER", "To Continue", kPressEnterStyle);
  const KeyOrEnd key = KeyWait(game);
  if (const auto* end = std::get_if<doorkit::SessionEnd>(&key)) return *end;
  RemoveResults(game);
  return std::nullopt;
}

}  // namespace game
