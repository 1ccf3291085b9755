/*
 * Turns the door's argv into DoorOptions and produces the help and version texts. ParseDoorOptions
 * has platform::SplitOptions separate the dash options from the DOS-style words. Each option goes
 * through ApplyOption, which sets at most one field, and the words are joined into commandTail.
 * DoorUsage builds the help text around the list of drop-file kinds, which KindLines packs into
 * lines of at most 79 columns.
 */
#include "game/door_options.h"

#include <span>
#include <string>

#include "dropfiles/drop_file_kinds.h"
#include "platform/command_line.h"

namespace game {

namespace {

// One option into the options; false when the door does not know it.
bool ApplyOption(const std::string& option, DoorOptions& options) {
  // Matching is exact and case-sensitive, so "--HELP" or "--charset=UTF8" fall through and are
  // reported as unknown.
  if (option == "--help" || option == "-h" || option == "-?") {
    options.help = true;
  } else if (option == "--version") {
    options.version = true;
  } else if (option == "--telnet") {
    options.telnet = true;
  } else if (option == "--alias") {
    options.alias = true;
  } else if (option == "--utf8" || option == "--charset=utf8") {
    // Each charset option overwrites the last, so the rightmost one wins: "--utf8 --charset=cp437"
    // ends as kCp437.
    options.charset = Charset::kUtf8;
  } else if (option == "--charset=cp437") {
    options.charset = Charset::kCp437;
  } else if (option == "--charset=auto") {
    options.charset = Charset::kAuto;
  } else {
    // False lets ParseDoorOptions record the option as unknown; the options already applied stay
    // set.
    return false;
  }
  return true;
}

// The usage's lines fit a terminal of 80 columns.
constexpr std::size_t kUsageWidth = 79;

// The kinds of drop files, indented by two, as many to a line as fit.
std::string KindLines() {
  const std::span<const dropfiles::DropFileKind> kinds = dropfiles::DropFileKinds();
  std::string lines;
  std::string line = "  ";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Every name but the last carries a trailing comma, so the list reads "A, B, C" across line
    // breaks.
    const std::string item = std::string(kinds[i].name) + (i + 1 < kinds.size() ? "," : "");
    // Testing `line.size() > 2` means an item is never moved off a line that holds nothing yet, so
    // each line gets at least one item even if that item alone is wider than 79. Example: "  XY,"
    // is 5 long, and an item of 74 gives 5 + 1 + 74 = 80 > 79, so the line breaks.
    if (line.size() > 2 && line.size() + 1 + item.size() > kUsageWidth) {
      lines += line + "\n";
      line = "  ";
    }
    line += (line.size() > 2 ? " " : "") + item;
  }
  // The last line is always added, so an empty list still yields one line, "  \n".
  return lines + line + "\n";
}

}  // namespace

DoorOptions ParseDoorOptions(int argc, char** argv) {
  const platform::SplitArguments split = platform::SplitOptions(argc, argv);
  DoorOptions options;
  for (const std::string& option : split.options) {
    // Only the first unknown option is kept. The known options after it are still applied.
    if (!ApplyOption(option, options) && options.unknown.empty()) options.unknown = option;
  }
  options.commandTail = platform::CommandTailOf(split.words);
  return options;
}

std::string DoorVersion() { return "qlexor (Q-Lexor) 1.4\n"; }

// Every line fits an 80-column terminal; the ways to start the door come
// first, the options and where the recipes are after them.
std::string DoorUsage() {
  return "Usage: qlexor CONFIG [/FD] [/nn] [options]\n"
         "       qlexor LOCAL | qlexor CONFIG LOCAL | qlexor NEW | qlexor CHECK\n"
         "\n"
         "The word-game door. A BBS starts it for a caller from the door directory:\n"
         "  qlexor QLEXOR.CFG      the caller on the serial port the drop file names\n"
         "                         (COMn is $GATEWERKS_COMn, else /dev/ttyS<n-1>), or on\n"
         "                         the socket a DOOR32.SYS names with comm type 1 or 2\n"
         "                         (line 1) and a handle above 2 (line 2)\n"
         "  qlexor QLEXOR.CFG /FD  the caller on standard input and output\n"
         "  qlexor LOCAL           a game at the console, with QLEXOR.CFG\n"
         "  qlexor NEW             start the month's statistics afresh\n"
         "  qlexor LEAGUE | JOIN   the league's exchange (timed event) | the board's keys\n"
         "  qlexor CHECK CONFIG    what a session would find here, writing nothing\n"
         "  qlexor WEB DIR         the standings as DIR/index.html and DIR/standings.json\n"
         "\n"
         "The configuration's first line names the drop file; its name picks the kind:\n" +
         KindLines() +
         "\n"
         "Options:\n"
         "  --telnet          the board hands over the raw telnet connection and speaks\n"
         "                    no telnet on it (Maximus NG): the door speaks telnet\n"
         "  --utf8            the caller's terminal is UTF-8\n"
         "  --charset=auto    ask the caller's terminal whether it is UTF-8\n"
         "  --charset=cp437   the PC character set as it is (the default)\n"
         "  --alias           the player is known by the caller's handle from the drop\n"
         "                    file, not the real name (boards whose callers use handles)\n"
         "  -h, --help, --version   this text; the version\n"
         "The door entry of each board: qlexor(6), and /usr/share/doc/qlexor/boards.md\n"
         "(the package), PREFIX/share/doc/qlexor/boards.md (make install) or\n"
         "docs/boards.md (the source tree), with the examples beside it.\n";
}

}  // namespace game
