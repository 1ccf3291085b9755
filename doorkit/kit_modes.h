// The numbers the door kit's operations take, by name: the colours of the
// PC palette, and the modes of boxes, lines, case and file display.
#pragma once

namespace doorkit {

// The sixteen colours of the PC text palette: 0 to 7, and 8 to 15 their
// bright forms. The output takes colours as numbers and gives a meaning to
// numbers outside the palette too (any foreground outside 0 to 14 is shown
// bright white, any background outside 1 to 7 black), so colours stay
// numbers; these are their names.
enum PcColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// The frame of a box (BOXIT); any other number draws a frame of blanks.
enum class BoxFrame : int {
  kBlank = 0,
  kSingle = 1,       // single lines all round
  kDouble = 2,       // double lines all round
  kDoubleSides = 3,  // double sides, single top and bottom edges
  kDoubleEdges = 4,  // single sides, double top and bottom edges
};

// The stroke of a line (LINES).
enum class LineWeight : int {
  kSingle = 1,
  kDouble = 2,
};

// The end caps of a line (LINES): none, the caps that join a frame of
// single lines, or of double lines; any other number gives single caps.
enum class EndCaps : int {
  kNone = 0,
  kOnSingleFrame = 1,
  kOnDoubleFrame = 2,
};

// What ShowText does to the letters of its text.
enum class CaseMode : int {
  kSmallLetters = -1,  // A to Z become small letters
  kAsGiven = 0,        // any other number too
  kCapitals = 1,       // a to z become capitals
};

// How ShowTextFile starts and shows its lines.
enum class TextFileMode : int {
  kInPlace = 0,     // from the top left, each line as it stands in the file
  kClearFirst = 1,  // the screen cleared first
  kPositioned = 2,  // each line through the positioned output at the tracked row
};

// What comes after a file is shown.
enum class AfterDisplay : int {
  kNothing = 0,
  kPressEnter = 1,  // PressEnter
  kStopKey = 2,     // a caller's Q, X or blank, or any local key (ShowAnsiFile)
};

// Whether a key stops an ANSI file between its blocks.
enum class Abortable : int {
  kNo = 0,
  kOnStopKey = 1,  // a caller's Q, X or blank, or any local key
};

}  // namespace doorkit
