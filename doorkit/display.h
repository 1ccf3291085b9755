// DISPLAY: every text the door shows goes through here. One call builds one
// byte string: it goes to the caller through one send and, when the local
// display is on, to the local console through its ANSI interpreter.
#pragma once

#include <string>

#include "doorkit/kit_modes.h"
#include "doorkit/screen.h"
#include "doorkit/screen_message.h"

namespace doorkit {

// The two pieces of one ANSI colour sequence for (foreground, background):
// ESC "[0;34;" and "44m". Bright white on black when colours are not allowed.
struct ColourParts {
  std::string foreground;
  std::string background;
  std::string Joined() const { return foreground + background; }
};
ColourParts ColourSequence(const Screen& screen, int foreground, int background);

// The positioned text output. The request's text is changed in place by
// caseMode; a request built in the call is used once.
void ShowText(const Screen& screen, ScreenMessage& request);
void ShowText(const Screen& screen, ScreenMessage&& request);

// `count` line breaks; nothing below 1.
void NewLines(const Screen& screen, int count);
// Clears both screens in a background colour and redraws the status line.
void ClearScreen(const Screen& screen, int background);
// Clears from (row, column) to the end of the line.
void CLREOL(const Screen& screen, int row, int column, int background);

// The building blocks of ShowText, each one rule.

// The ANSI reset that ends every coloured stretch and every output.
inline const std::string kResetSequence = "\x1b[0m";

// Capitals upper-cases a to z, small letters lower-cases A to Z, anything
// else leaves the text as it is.
void ApplyCase(std::string& text, CaseMode caseMode);
// The colour of a markup code character ("@" 11, "^" 12, "|" 13, "{" 14,
// "}" 15, "~" 9, "`" 10); -1 for any other character.
int MarkupColour(char c);
// The blink rule for a string that begins with the colour parts of `colour`:
// a bright colour gets its parts once more in front with the intensity digit
// of the copy made 5; a normal one has its intensity digit made 5.
std::string Blinking(std::string coloured, int colour);
// The visible form loses every "*", "%", "*%" or "%*" prefix together with
// the code character it stands before, matched or not.
std::string RemoveMarkupPrefixes(std::string visible);
// The stretch loop: each pair of equal code characters in the coloured form
// becomes a coloured stretch, and the pair's characters leave the visible form.
void ApplyMarkup(const Screen& screen, std::string& coloured, std::string& visible,
                 int foreground, int background, bool blink);
// The column that centres a visible text on the 80-column row, or `column`
// unchanged for a text longer than the row.
int CentredColumn(int visibleLength, int column);

}  // namespace doorkit
