// The game screen: the title header, the Z-shaped board with its three word
// boxes, the key list, the "Ltr" box where letters are dealt, the discard
// row, and the letters on their squares.
#pragma once

#include <string>

#include "game/game.h"
#include "game/game_screen.h"
#include "game/round.h"

namespace game {

// Red screen, the title box with its title line ("Q-Lexor v1.4"), the
// empty "Discards" box.
void DrawTitleHeader(GameScreen& screen, std::string titleLine);
// The word boxes, the lines under the squares, the key list, the "Ltr" box,
// the placed letters and the current letter.
void DrawBoard(GameScreen& screen, const RoundState& round);

// A round's board: the seven squares blanked.
void BlankSquares(GameScreen& screen);
// The discard row: its line, the green row, and every discard of the round.
void DrawDiscardRow(GameScreen& screen, const RoundState& round);
// Every discard of the round again at its place on row 7.
void ShowDiscards(GameScreen& screen, const RoundState& round);

// A placed letter on its square, white on blue.
void ShowSquare(GameScreen& screen, Square square, char letter);
// The dealing animation in the "Ltr" box: four frames with no pause.
void ShowDealFrames(GameScreen& screen);
// The letter waiting for a home, in the "Ltr" box.
void ShowCurrentLetter(GameScreen& screen, char letter);

}  // namespace game
