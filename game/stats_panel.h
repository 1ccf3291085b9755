// The "User Statistics" panel in the lower left corner of the game screen:
// plays today against the daily limit, plays this month, the best round
// total and the average points per completed round.
#pragma once

#include <string>
#include <string_view>

#include "game/game_screen.h"
#include "records/player_record.h"

namespace game {

// The average over the completed rounds (TotalPlays already counts the round
// in progress), cut to two decimals and held in single precision; 0 until a
// round of the month is complete.
float PanelAverage(const records::PlayerRecord& record);

// Draws the panel: its box, and its figures in colour 16 (outside the
// palette: bright white) on magenta.
void DrawStatisticsPanel(GameScreen& screen, const records::PlayerRecord& record,
                         std::string_view playsPerDay);

}  // namespace game
