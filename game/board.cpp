/*
 * Draws the game screen through the doorkit box and line calls and places letters through
 * GameScreen::ShowAt, with every row and column fixed in the code. DrawTitleHeader clears the
 * whole screen, so it has to run before DrawBoard and DrawDiscardRow; drawn the other way round,
 * the board would be wiped. The board, discard and letter functions read the RoundState they are
 * given but never change it. The word numbers passed to ShowWord are 1-based.
 */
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

constexpr TextStyle kTitleStyle{.foreground = doorkit::kBlack, .background = doorkit::kCyan};
constexpr TextStyle kKeyListStyle{.foreground = doorkit::kBlack, .background = doorkit::kGreen};
// Blue on blue, so a square shown with this style appears as an empty blue cell.
constexpr TextStyle kBlankSquareStyle{.foreground = doorkit::kBlue, .background = doorkit::kBlue};
constexpr TextStyle kDiscardLineStyle{.foreground = doorkit::kBlack,
                                      .background = doorkit::kGreen};
constexpr TextStyle kDiscardStyle{.foreground = doorkit::kBlue, .background = doorkit::kGreen};
constexpr TextStyle kSquareStyle{.foreground = doorkit::kWhite, .background = doorkit::kBlue};
constexpr TextStyle kDealStyle{.foreground = doorkit::kBrightWhite, .background = doorkit::kGreen};
constexpr TextStyle kLetterStyle{.foreground = kLetterColour, .background = doorkit::kGreen};

// One word's box: blank frame, white on blue, black shadow, title in blue.
void WordBox(const doorkit::Screen& screen, int top, int left, int bottom, int right,
             const char* title) {
  doorkit::BOXIT(screen, top, left, bottom, right,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kWhite,
                  .frameBackground = doorkit::kBlue, .fillForeground = doorkit::kWhite,
                  .fillBackground = doorkit::kBlue, .shadowColour = doorkit::kBlack, .title = title,
                  .titleForeground = doorkit::kBlue, .titleBackground = doorkit::kWhite});
}

// The lines under the seven squares, each from the row below its square
// and the column before it.
void DrawSquareLines(const doorkit::Screen& screen) {
  for (Square s : kSquarePlaces) {
    doorkit::LINES(screen, s.row + 1, s.column - 1, 3,
                   {.direction = "H", .foreground = doorkit::kWhite, .background = doorkit::kBlue});
  }
}

// The "Valid Keys" box and its list.
void DrawKeyList(GameScreen& screen) {
  doorkit::BOXIT(screen.Door(), 11, 54, 20, 76,
                 {.style = doorkit::BoxFrame::kDoubleEdges, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kCyan,
                  .fillBackground = doorkit::kGreen, .title = "Valid Keys",
                  .titleForeground = doorkit::kBlack, .titleBackground = doorkit::kWhite});
  // These eight entries go on rows 12 to 19 at column 55. That is one cell inside the frame of the
  // box spanning rows 11 to 20 and columns 54 to 76.
  const char* keys[8] = {"1 - Letter in WORD #1", "2 - Letter in WORD #2",
                         "3 - Letter in WORD #3", "D - Discard Letter",
                         "R - Redraw Screen",     "S - Scoreboard",
                         "? - Help",              "Q - Quit to BBS"};
  for (int i = 0; i < 8; ++i) {
    screen.ShowAt(12 + i, 55, keys[i], kKeyListStyle);
  }
}

// Each letter of a word as far as it is placed, on its square: a shared
// square is shown with each of its words.
void ShowWord(GameScreen& screen, const RoundState& round, int word) {
  const std::string text = WordText(round, word);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // `word` is 1-based, so word 1 reads row 0 of kWordSquares. Letter i of the placed text goes
    // on that word's i-th square, so WordText must never give more letters than the word has
    // squares.
    ShowSquare(screen, kSquarePlaces[kWordSquares[word - 1][i]], text[i]);
  }
}

}  // namespace

void DrawTitleHeader(GameScreen& screen, std::string titleLine) {
  doorkit::ClearScreen(screen.Door(), doorkit::kRed);
  doorkit::BOXIT(screen.Door(), 1, 2, 4, 79,
                 {.style = doorkit::BoxFrame::kDoubleSides, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kCyan, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kCyan});
  // Row 2 lies inside the box drawn on rows 1 to 4.
  screen.ShowCentred(2, std::move(titleLine), kTitleStyle);
  // Uses the same columns, 54 to 76, as the "Valid Keys" box below it, so the two line up.
  doorkit::BOXIT(screen.Door(), 6, 54, 9, 76,
                 {.style = doorkit::BoxFrame::kDoubleEdges, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kGreen, .title = "Discards",
                  .titleForeground = doorkit::kBlack, .titleBackground = doorkit::kWhite});
}

void DrawBoard(GameScreen& screen, const RoundState& round) {
  // The boxes overlap: box 2 (rows 6 to 14, columns 19 to 25) meets box 1 at its right end and box
  // 3 at its left end, forming the Z. Each later box is drawn over the one before.
  WordBox(screen.Door(), 6, 5, 8, 22, "1");
  WordBox(screen.Door(), 6, 19, 14, 25, "2");
  WordBox(screen.Door(), 14, 19, 16, 40, "3");
  DrawSquareLines(screen.Door());
  DrawKeyList(screen);
  doorkit::BOXIT(screen.Door(), 12, 5, 15, 15,
                 {.style = doorkit::BoxFrame::kSingle, .frameForeground = doorkit::kRed,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kRed,
                  .fillBackground = doorkit::kGreen, .title = "Ltr",
                  .titleForeground = doorkit::kRed, .titleBackground = doorkit::kWhite});
  // Letters are shown only after every box is drawn, so no box's fill can cover them.
  for (int word = 1; word <= kWordCount; ++word) ShowWord(screen, round, word);
  ShowCurrentLetter(screen, round.currentLetter);
}

void BlankSquares(GameScreen& screen) {
  for (Square s : kSquarePlaces) screen.ShowAt(s.row, s.column, " ", kBlankSquareStyle);
}

void DrawDiscardRow(GameScreen& screen, const RoundState& round) {
  // Ten line characters (code 196), a blank between each two.
  std::string line;
  // i = 0 adds one character and each of the other nine adds two, giving 19 characters that run
  // from column 56 to column 74.
  for (int i = 0; i < 10; ++i) line += i == 0 ? "\xC4" : " \xC4";
  screen.ShowAt(8, 56, line, kDiscardLineStyle);
  // This box covers row 7 only, so the line just written on row 8 stays visible.
  doorkit::BOXIT(screen.Door(), 7, 55, 7, 75,
                 {.style = doorkit::BoxFrame::kBlank, .frameForeground = doorkit::kBlack,
                  .frameBackground = doorkit::kGreen, .fillForeground = doorkit::kBlack,
                  .fillBackground = doorkit::kBlack});
  ShowDiscards(screen, round);
}

void ShowDiscards(GameScreen& screen, const RoundState& round) {
  for (std::size_t i = 0; i < round.discards.size(); ++i) {
    // DiscardSquare counts from 1, so discard index 0 asks for place 1.
    const Square s = DiscardSquare(static_cast<int>(i) + 1);
    screen.ShowAt(s.row, s.column, std::string(1, round.discards[i]), kDiscardStyle);
  }
}

void ShowSquare(GameScreen& screen, Square square, char letter) {
  screen.ShowAt(square.row, square.column, std::string(1, letter), kSquareStyle);
}

void ShowDealFrames(GameScreen& screen) {
  // Each frame is 7 cells wide, covering columns 7 to 13, and overwrites the one before. The last
  // frame is all blanks, which leaves the area clear.
  for (const char* frame : {">     <", " >   < ", "  > <  ", "       "}) {
    screen.ShowAt(14, 7, frame, kDealStyle);
  }
}

void ShowCurrentLetter(GameScreen& screen, char letter) {
  // Column 10 is the middle cell of the 7-column deal frame that starts at column 7.
  screen.ShowAt(14, 10, std::string(1, letter), kLetterStyle);
}

}  // namespace game
