#include "game/scoring.h"

#include "game/letters.h"

namespace game {

RoundScores ScoreWords(RoundState& round, const Dictionary& dictionary) {
  const std::string* words[3] = {&round.Word1, &round.Word2, &round.Word3};
  bool accepted[3];
  for (int i = 0; i < 3; ++i) accepted[i] = dictionary.Accepts(*words[i]);
  RoundScores scores;
  round.RoundTotal = 0;
  for (int i = 0; i < 3; ++i) {
    round.WordScore = accepted[i] ? WordValue(*words[i]) : 0;
    scores.shown[i] = (i + 1) * round.WordScore;
    round.RoundTotal += scores.shown[i];
    round.WordScore = 0;
  }
  scores.total = round.RoundTotal;
  return scores;
}

}  // namespace game
