#include "game/board.h"

#include <string>
#include <utility>

#include "doorkit/boxit.h"
#include "doorkit/display.h"
#include "doorkit/kit_modes.h"
#include "doorkit/lines.h"

namespace game {

namespace {

// The current letter's colour number: outside the palette, so shown bright white.
constexpr int kLetterColour = 22;

// The text at (row, column) in foreground on background.
void ShowAt(const doorkit::Screen& screen, doorkit::ScreenMessage& message, int row, int column,
            const std::string& text, int foreground, int background) {
  message.foreground = foreground;
  message.background = background;
  doorkit::ShowAt(screen, message, row, column, text);
}

// One word's box: blank frame, white on blue, black shadow, title in blue.
void WordBox(const doorkit::Screen& screen, int top, int left, int bottom, int right,
             const char* title) {
  doorkit::BOXIT(screen, top, left, bottom, right,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kWhite,
                  .frameBackground = doorkit::kBlue, .fillForeground = doorkit::kWhite,
                  .fillBackground = doorkit::kBlue, .shadowColour = doorkit::kBlack, .title = title,
                  .titleForeground = doorkit::kBlue, .titleBackground = doorkit::kWhite});
}

// The lines under the seven squares.
void DrawSquareLines(const doorkit::Screen& screen) {
  const Square starts[7] = {{8, 7}, {8, 14}, {8, 21}, {12, 21}, {16, 21}, {16, 28}, {16, 35}};
  for (Square s : starts) {
    doorkit::LINES(screen, s.row, s.column, 3,
                   {.direction = "H", .foreground = doorkit::kWhite, .background = doorkit::kBlue});
  }
}

// The "Valid Keys" box and its list.
void DrawKeyList(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  doorkit::BOXIT(screen, 11, 54, 20, 76,
                 {.style = doorkit::BoxFrame::kDoubleEdges, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kCyan,
                  .fillBackground = doorkit::kGreen, .title = "Valid Keys",
                  .titleForeground = doorkit::kBlack, .titleBackground = doorkit::kWhite});
  const char* keys[8] = {"1 - Letter in WORD #1", "2 - Letter in WORD #2",
                         "3 - Letter in WORD #3", "D - Discard Letter",
                         "R - Redraw Screen",     "S - Scoreboard",
                         "? - Help",              "Q - Quit to BBS"};
  for (int i = 0; i < 8; ++i) {
    ShowAt(screen, message, 12 + i, 55, keys[i], doorkit::kBlack, doorkit::kGreen);
  }
}

// Each letter of a word on the square of its position.
void ShowWord(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
              const std::string& word, const Square (&squares)[3]) {
  for (std::size_t i = 0; i < word.size() && i < 3; ++i) {
    ShowSquare(screen, message, squares[i], word[i]);
  }
}

}  // namespace

void DrawTitleHeader(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                     std::string titleLine) {
  doorkit::ClearScreen(screen, doorkit::kRed);
  doorkit::BOXIT(screen, 1, 2, 4, 79,
                 {.style = doorkit::BoxFrame::kDoubleSides, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kCyan, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kCyan});
  message.text = std::move(titleLine);
  message.foreground = doorkit::kBlack;
  message.background = doorkit::kCyan;
  message.row = 2;
  message.centred = 1;
  doorkit::Show(screen, message);
  doorkit::BOXIT(screen, 6, 54, 9, 76,
                 {.style = doorkit::BoxFrame::kDoubleEdges, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kGreen, .title = "Discards",
                  .titleForeground = doorkit::kBlack, .titleBackground = doorkit::kWhite});
}

void DrawBoard(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
               const RoundState& round) {
  WordBox(screen, 6, 5, 8, 22, "1");
  WordBox(screen, 6, 19, 14, 25, "2");
  WordBox(screen, 14, 19, 16, 40, "3");
  DrawSquareLines(screen);
  DrawKeyList(screen, message);
  doorkit::BOXIT(screen, 12, 5, 15, 15,
                 {.style = doorkit::BoxFrame::kSingle, .frameForeground = doorkit::kRed,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kRed,
                  .fillBackground = doorkit::kGreen, .title = "Ltr",
                  .titleForeground = doorkit::kRed, .titleBackground = doorkit::kWhite});
  ShowWord(screen, message, round.Word1, kWord1Squares);
  ShowWord(screen, message, round.Word2, kWord2Squares);
  ShowWord(screen, message, round.Word3, kWord3Squares);
  ShowCurrentLetter(screen, message, round.CurrentLetter);
}

void BlankSquares(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  for (Square s : kAllSquares) {
    ShowAt(screen, message, s.row, s.column, " ", doorkit::kBlue, doorkit::kBlue);
  }
}

void DrawDiscardRow(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                    const RoundState& round) {
  // Ten line characters (code 196), a blank between each two.
  std::string line;
  for (int i = 0; i < 10; ++i) line += i == 0 ? "\xC4" : " \xC4";
  ShowAt(screen, message, 8, 56, line, doorkit::kBlack, doorkit::kGreen);
  doorkit::BOXIT(screen, 7, 55, 7, 75,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kBlack});
  ShowDiscards(screen, message, round);
}

void ShowDiscards(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                  const RoundState& round) {
  for (std::size_t i = 0; i < round.Discards.size(); ++i) {
    const Square s = DiscardSquare(static_cast<int>(i) + 1);
    ShowAt(screen, message, s.row, s.column, std::string(1, round.Discards[i]), doorkit::kBlue,
           doorkit::kGreen);
  }
}

void ShowSquare(const doorkit::Screen& screen, doorkit::ScreenMessage& message, Square square,
                char letter) {
  ShowAt(screen, message, square.row, square.column, std::string(1, letter), doorkit::kWhite,
         doorkit::kBlue);
}

void ShowDealFrames(const doorkit::Screen& screen, doorkit::ScreenMessage& message) {
  for (const char* frame : {">     <", " >   < ", "  > <  ", "       "}) {
    ShowAt(screen, message, 14, 7, frame, doorkit::kBrightWhite, doorkit::kGreen);
  }
}

void ShowCurrentLetter(const doorkit::Screen& screen, doorkit::ScreenMessage& message,
                       char letter) {
  ShowAt(screen, message, 14, 10, std::string(1, letter), kLetterColour, doorkit::kGreen);
}

}  // namespace game
