// The door's configuration file: the text lines the configuration editor
// writes and the door reads, which line holds what, how a reader takes a
// line's value, and the nine-line form of a board with GTUSER.BBS. Both
// programs read the file through this, the door front to back in the order
// of its start-up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_lines.h"

namespace platform {

// The file's name in the door directory, where a local session reads it.
inline constexpr std::string_view kConfigFileName = "QLEXOR.CFG";

// The lines of the seven-line form, numbered from 1.
enum class ConfigLine : int {
  kDropFile = 1,        // path of the BBS drop file
  kBbsName = 2,         // the board's name
  kSysopFirstName = 3,  // the sysop's first name
  kSysopLastName = 4,   // the sysop's last name
  kPlaysPerDay = 5,     // rounds a caller may play a day, as a text
  kReservedNumber = 6,  // a number the game reads and nothing uses
  kMinPlays = 7,        // rounds of the month a caller needs for the averages list
};
inline constexpr int kConfigLineCount = 7;

constexpr int LineNumber(ConfigLine line) { return static_cast<int>(line); }

// The longest value the editor gives each line: the width of its field on
// the form, and for line 6, which is not on the form and is carried through
// as read, the length it is cut to.
constexpr int ConfigValueWidth(ConfigLine line) {
  switch (line) {
    case ConfigLine::kDropFile:
    case ConfigLine::kBbsName:
      return 40;
    case ConfigLine::kSysopFirstName:
    case ConfigLine::kSysopLastName:
      return 20;
    case ConfigLine::kReservedNumber:
      return 12;
    case ConfigLine::kPlaysPerDay:
    case ConfigLine::kMinPlays:
      break;
  }
  return 3;
}

// With a GTUSER.BBS drop file the file has nine lines, written by hand (the
// editor writes the seven-line form only): the serial port (line 5) and
// the node (line 6) follow the four session lines, and the game's three
// lines come after them (7 to 9).

// Lines 1 to 4, the session's, whole as written. Past the end of the file
// is run-time error 62.
struct ConfigSessionLines {
  std::string dropFile;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
};
ConfigSessionLines ReadConfigSessionLines(TextLines& config);

// The GTUSER.BBS form's port and node lines, read after the session lines;
// a line the file does not have is none.
struct ConfigGtUserLines {
  std::optional<std::string> comPort;
  std::optional<std::string> node;
};
ConfigGtUserLines ReadConfigGtUserLines(TextLines& config);

// The game's three lines, read after the session's (and the GTUSER.BBS
// form's), whole as written. Past the end of the file is run-time error 62.
struct ConfigGameLines {
  std::string playsPerDay;
  std::string reservedNumber;
  std::string minPlays;
};
ConfigGameLines ReadConfigGameLines(TextLines& config);

// How a reader takes the text of a line. The editor pads a value with
// blanks to its field's width when the sysop leaves it with ESC, and a hand
// may put blanks anywhere: the start-up of a board's session takes lines 1
// to 4 without the blanks at either end; a local session takes the board's
// name without those at its end and the sysop's names as written; the game
// takes the plays per day as written (its number skips blanks before it).
enum class ValueBlanks { kKept, kEndRemoved, kBothEndsRemoved };
std::string ConfigText(std::string_view line, ValueBlanks blanks);

// The number of a numeric line (6 and 7): blanks before it skipped; it ends
// at a blank, a comma or the line end; its leading number, 0 for an empty
// line or text.
double ConfigNumber(std::string_view line);

}  // namespace platform
