#include "game/board.h"

#include <string>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/lines.h"

namespace game {

namespace {

constexpr int kRed = 4;
constexpr int kLetterColour = 22;  // shown as bright white by the output

// The text at (row, column) in foreground on background.
void ShowAt(doorkit::Door& door, doorkit::ScreenMessage& message, int row, int column,
            const std::string& text, int foreground, int background) {
  message.foreground = foreground;
  message.background = background;
  doorkit::ShowAt(door, message, row, column, text);
}

// One word's box: blank frame, white on blue, black shadow, title in blue.
void WordBox(doorkit::Door& door, int top, int left, int bottom, int right, const char* title) {
  doorkit::BOXIT(door, top, left, bottom, right,
                 {.style = 0, .frameForeground = 7, .frameBackground = 1, .fillForeground = 7,
                  .fillBackground = 1, .shadowColour = 0, .title = title, .titleForeground = 1,
                  .titleBackground = 7});
}

// The lines under the seven squares.
void DrawSquareLines(doorkit::Door& door) {
  const Square starts[7] = {{8, 7}, {8, 14}, {8, 21}, {12, 21}, {16, 21}, {16, 28}, {16, 35}};
  for (Square s : starts) {
    doorkit::LINES(door, s.row, s.column, 3, {.direction = "H", .foreground = 7, .background = 1});
  }
}

// The "Valid Keys" box and its list.
void DrawKeyList(doorkit::Door& door, doorkit::ScreenMessage& message) {
  doorkit::BOXIT(door, 11, 54, 20, 76,
                 {.style = 4, .frameForeground = 0, .frameBackground = 2, .fillForeground = 3,
                  .fillBackground = 2, .title = "Valid Keys", .titleForeground = 0,
                  .titleBackground = 7});
  const char* keys[8] = {"1 - Letter in WORD #1", "2 - Letter in WORD #2",
                         "3 - Letter in WORD #3", "D - Discard Letter",
                         "R - Redraw Screen",     "S - Scoreboard",
                         "? - Help",              "Q - Quit to BBS"};
  for (int i = 0; i < 8; ++i) ShowAt(door, message, 12 + i, 55, keys[i], 0, 2);
}

// Each letter of a word on the square of its position.
void ShowWord(doorkit::Door& door, doorkit::ScreenMessage& message, const std::string& word,
              const Square (&squares)[3]) {
  for (std::size_t i = 0; i < word.size() && i < 3; ++i) {
    ShowSquare(door, message, squares[i], word[i]);
  }
}

}  // namespace

void DrawTitleHeader(doorkit::Door& door, doorkit::ScreenMessage& message) {
  doorkit::ClearScreen(door, kRed);
  doorkit::BOXIT(door, 1, 2, 4, 79,
                 {.style = 3, .frameForeground = 0, .frameBackground = 3, .fillForeground = 0,
                  .fillBackground = 3});
  message.text = door.session.DoorTitle + "v" + door.texts.VersionText;
  message.foreground = 0;
  message.background = 3;
  message.row = 2;
  message.centred = 1;
  doorkit::Show(door, message);
  doorkit::BOXIT(door, 6, 54, 9, 76,
                 {.style = 4, .frameForeground = 0, .frameBackground = 2, .fillForeground = 0,
                  .fillBackground = 2, .title = "Discards", .titleForeground = 0,
                  .titleBackground = 7});
}

void DrawBoard(doorkit::Door& door, doorkit::ScreenMessage& message, const RoundState& round) {
  WordBox(door, 6, 5, 8, 22, "1");
  WordBox(door, 6, 19, 14, 25, "2");
  WordBox(door, 14, 19, 16, 40, "3");
  DrawSquareLines(door);
  DrawKeyList(door, message);
  doorkit::BOXIT(door, 12, 5, 15, 15,
                 {.style = 1, .frameForeground = 4, .frameBackground = 2, .fillForeground = 4,
                  .fillBackground = 2, .title = "Ltr", .titleForeground = 4,
                  .titleBackground = 7});
  ShowWord(door, message, round.Word1, kWord1Squares);
  ShowWord(door, message, round.Word2, kWord2Squares);
  ShowWord(door, message, round.Word3, kWord3Squares);
  ShowCurrentLetter(door, message, round.CurrentLetter);
}

void BlankSquares(doorkit::Door& door, doorkit::ScreenMessage& message) {
  for (Square s : kAllSquares) ShowAt(door, message, s.row, s.column, " ", 1, 1);
}

void DrawDiscardRow(doorkit::Door& door, doorkit::ScreenMessage& message,
                    const RoundState& round) {
  // Ten line characters (code 196), a blank between each two.
  std::string line;
  for (int i = 0; i < 10; ++i) line += i == 0 ? "\xC4" : " \xC4";
  ShowAt(door, message, 8, 56, line, 0, 2);
  doorkit::BOXIT(door, 7, 55, 7, 75,
                 {.style = 0, .frameForeground = 0, .frameBackground = 2, .fillForeground = 0,
                  .fillBackground = 0});
  ShowDiscards(door, message, round);
}

void ShowDiscards(doorkit::Door& door, doorkit::ScreenMessage& message,
                  const RoundState& round) {
  for (std::size_t i = 0; i < round.Discards.size(); ++i) {
    const Square s = DiscardSquare(static_cast<int>(i) + 1);
    ShowAt(door, message, s.row, s.column, std::string(1, round.Discards[i]), 1, 2);
  }
}

void ShowSquare(doorkit::Door& door, doorkit::ScreenMessage& message, Square square,
                char letter) {
  ShowAt(door, message, square.row, square.column, std::string(1, letter), 7, 1);
}

void ShowDealFrames(doorkit::Door& door, doorkit::ScreenMessage& message) {
  for (const char* frame : {">     <", " >   < ", "  > <  ", "       "}) {
    ShowAt(door, message, 14, 7, frame, 15, 2);
  }
}

void ShowCurrentLetter(doorkit::Door& door, doorkit::ScreenMessage& message, char letter) {
  ShowAt(door, message, 14, 10, std::string(1, letter), kLetterColour, 2);
}

}  // namespace game
