#include "game/board.h"

#include <string>
#include <utility>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/lines.h"

namespace game {

namespace {

constexpr int kRed = 4;
constexpr int kLetterColour = 22;  // shown as bright white by the output

// The text at (row, column) in foreground on background.
void ShowAt(const doorkit::Screen& screen, doorkit::ScreenMessage& message, int row, int column,
            const std::string& text, int foreground, int background) {
  message.foreground = foreground;
  message.background = background;
  doorkit::ShowAt(screen, message, row, column, text);
}

// One word's box: blank frame, white on blue, black shadow, title in blue.
void WordBox(const doorkit::Screen& screen, int top, int left, int bottom, int right, const char* title) {
  doorkit::BOXIT(screen, top, left, bottom, right,
                 {.style = 0, .frameForeground = 7, .frameBackground = 1, .fillForeground = 7,
                  .fillBackground = 1, .shadowColour = 0, .title = title, .titleForeground = 1,
                  .titleBackground = 7});
}

// The lines under the seven squares.
void DrawSquareLines(const doorkit::Screen& screen) {
  const Square starts[7] = {{8, 7}, {8, 14}, {8, 21}, {12, 21}, {16, 21}, {16, 28}, {16, 35}};
  for (Square s : starts) {
    doorkit::LINES(screen, s.row, s.column, 3, {.direction = "H", .foreground = 7, .background = 1});
  }
}

// The "Valid Keys" box and its list.
void DrawKeyList(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  doorkit::BOXIT(screen, 11, 54, 20, 76,
                 {.style = 4, .frameForeground = 0, .frameBackground = 2, .fillForeground = 3,
                  .fillBackground = 2, .title = "Valid Keys", .titleForeground = 0,
                  .titleBackground = 7});
  const char* keys[8] = {"1 - Letter in WORD #1", "2 - Letter in WORD #2",
                         "3 - Letter in WORD #3", "D - Discard Letter",
                         "R - Redraw Screen",     "S - Scoreboard",
                         "? - Help",              "Q - Quit to BBS"};
  for (int i = 0; i < 8; ++i) ShowAt(screen, message, 12 + i, 55, keys[i], 0, 2);
}

// Each letter of a word on the square of its position.
void ShowWord(const doorkit::Screen& screen, doorkit::ScreenMessage& message, const std::string& word,
              const Square (&squares)[3]) {
  for (std::size_t i = 0; i < word.size() && i < 3; ++i) {
    ShowSquare(screen, message, squares[i], word[i]);
  }
}

}  // namespace

void DrawTitleHeader(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                     std::string titleLine) {
  doorkit::ClearScreen(screen, kRed);
  doorkit::BOXIT(screen, 1, 2, 4, 79,
                 {.style = 3, .frameForeground = 0, .frameBackground = 3, .fillForeground = 0,
                  .fillBackground = 3});
  message.text = std::move(titleLine);
  message.foreground = 0;
  message.background = 3;
  message.row = 2;
  message.centred = 1;
  doorkit::Show(screen, message);
  doorkit::BOXIT(screen, 6, 54, 9, 76,
                 {.style = 4, .frameForeground = 0, .frameBackground = 2, .fillForeground = 0,
                  .fillBackground = 2, .title = "Discards", .titleForeground = 0,
                  .titleBackground = 7});
}

void DrawBoard(const doorkit::Screen& screen, doorkit::ScreenMessage& message, const RoundState& round) {
  WordBox(screen, 6, 5, 8, 22, "1");
  WordBox(screen, 6, 19, 14, 25, "2");
  WordBox(screen, 14, 19, 16, 40, "3");
  DrawSquareLines(screen);
  DrawKeyList(screen, message);
  doorkit::BOXIT(screen, 12, 5, 15, 15,
                 {.style = 1, .frameForeground = 4, .frameBackground = 2, .fillForeground = 4,
                  .fillBackground = 2, .title = "Ltr", .titleForeground = 4,
                  .titleBackground = 7});
  ShowWord(screen, message, round.Word1, kWord1Squares);
  ShowWord(screen, message, round.Word2, kWord2Squares);
  ShowWord(screen, message, round.Word3, kWord3Squares);
  ShowCurrentLetter(screen, message, round.CurrentLetter);
}

void BlankSquares(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  for (Square s : kAllSquares) ShowAt(screen, message, s.row, s.column, " ", 1, 1);
}

void DrawDiscardRow(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                    const RoundState& round) {
  // Ten line characters (code 196), a blank between each two.
  std::string line;
  for (int i = 0; i < 10; ++i) line += i == 0 ? "\xC4" : " \xC4";
  ShowAt(screen, message, 8, 56, line, 0, 2);
  doorkit::BOXIT(screen, 7, 55, 7, 75,
                 {.style = 0, .frameForeground = 0, .frameBackground = 2, .fillForeground = 0,
                  .fillBackground = 0});
  ShowDiscards(screen, message, round);
}

void ShowDiscards(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                  const RoundState& round) {
  for (std::size_t i = 0; i < round.Discards.size(); ++i) {
    const Square s = DiscardSquare(static_cast<int>(i) + 1);
    ShowAt(screen, message, s.row, s.column, std::string(1, round.Discards[i]), 1, 2);
  }
}

void ShowSquare(const doorkit::Screen& screen, doorkit::ScreenMessage& message, Square square,
                char letter) {
  ShowAt(screen, message, square.row, square.column, std::string(1, letter), 7, 1);
}

void ShowDealFrames(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  for (const char* frame : {">     <", " >   < ", "  > <  ", "       "}) {
    ShowAt(screen, message, 14, 7, frame, 15, 2);
  }
}

void ShowCurrentLetter(const doorkit::Screen& screen, doorkit::ScreenMessage& message, char letter) {
  ShowAt(screen, message, 14, 10, std::string(1, letter), kLetterColour, 2);
}

}  // namespace game
