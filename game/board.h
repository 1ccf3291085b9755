// The game screen: the title header, the Z-shaped board with its three word
// boxes, the key list, the "Ltr" box where letters are dealt, the discard
// row, and the letters on their squares.
#pragma once

#include <string>

#include "doorkit/screen.h"
#include "doorkit/screen_message.h"
#include "game/game.h"
#include "game/round.h"

namespace game {

// Red screen, the title box with its title line ("Q-Lexor v1.4"), the
// empty "Discards" box.
void DrawTitleHeader(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                     std::string titleLine);
// The word boxes, the lines under the squares, the key list, the "Ltr" box,
// the placed letters and the current letter.
void DrawBoard(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
               const RoundState& round);

// A round's board: the seven squares blanked.
void BlankSquares(const doorkit::Screen& screen, doorkit::ScreenMessage& message);
// The discard row: its line, the green row, and every discard of the round.
void DrawDiscardRow(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                    const RoundState& round);
// Every discard of the round again at its place on row 7.
void ShowDiscards(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                  const RoundState& round);

// A placed letter on its square, white on blue.
void ShowSquare(const doorkit::Screen& screen, doorkit::ScreenMessage& message, Square square,
                char letter);
// The dealing animation in the "Ltr" box: four frames with no pause.
void ShowDealFrames(const doorkit::Screen& screen, doorkit::ScreenMessage& message);
// The letter waiting for a home, in the "Ltr" box.
void ShowCurrentLetter(const doorkit::Screen& screen, doorkit::ScreenMessage& message, char letter);

}  // namespace game
