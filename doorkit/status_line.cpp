/*
 * Draws rows 24 and 25 of the local screen model, either as the status line built from session
 * fields or as the help bar from text the caller supplies. Both paths hide the cursor, blank both
 * rows, and put the node number at column 1. Then EndBarDrawing restores the window, the attribute
 * and the cursor, and refreshes the console. ShowStatusLine also clears HelpBarShown, so the help
 * bar counts as gone once the status line is drawn.
 */
#include "doorkit/status_line.h"

#include <string>
#include <string_view>

#include "doorkit/kit_modes.h"
#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "platform/screen_model.h"
#include "platform/text.h"

namespace doorkit {

namespace {

using platform::Attribute;
using platform::ScreenModel;

constexpr int kStatusRow = 24;
constexpr int kSecondRow = 25;
// Default attribute of PutText: every cell written without an explicit attribute gets it.
constexpr std::uint8_t kBarColours = Attribute(kBlack, kWhite);
constexpr std::uint8_t kNodeColours = Attribute(kYellow, kRed);
constexpr std::uint8_t kSysopFlagColours = Attribute(kBlack, kWhite, true);

// Writes text into the cells from (row, column) on; gives the column after it.
int PutText(ScreenModel& screen, int row, int column, std::string_view text,
            std::uint8_t attribute = kBarColours) {
  for (char c : text) {
    // Columns are 1-based; text past the last screen column is dropped, so the returned column
    // never exceeds kScreenColumns + 1.
    if (column > platform::kScreenColumns) break;
    screen.Put(row, column++, platform::Cell{static_cast<std::uint8_t>(c), attribute});
  }
  return column;
}

// A number right-aligned in `width` places; a number too wide for them is
// written whole after a "%", as a too-small picture prints it.
std::string Picture(long long value, int width) {
  std::string digits = std::to_string(value);
  // Picture(7, 3) gives "  7"; Picture(1234, 3) gives "%1234".
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

// Minutes in "###" from column 71, or "####" from column 70 above 999.
void PutMinutes(ScreenModel& screen, int row, int minutes) {
  // Both branches end at column 73 (70+4-1 and 71+3-1), leaving column 74 for the sysop flag.
  if (minutes > 999) {
    PutText(screen, row, 70, Picture(minutes, 4));
  } else {
    PutText(screen, row, 71, Picture(minutes, 3));
  }
}

// The times-on count in the picture that its size calls for.
std::string TimesOnPicture(int timesOn) {
  if (timesOn > 9999) {
    const std::string grouped = platform::GroupThousands(std::to_string(timesOn));
    // Padded on the left to six characters; grouped text of six or more gets no padding.
    return std::string(grouped.size() < 6 ? 6 - grouped.size() : 0, ' ') + grouped;
  }
  if (timesOn >= 1000) return platform::GroupThousands(std::to_string(timesOn));
  if (timesOn >= 100) return Picture(timesOn, 3);
  if (timesOn >= 10) return Picture(timesOn, 2);
  // Single digits get a trailing space so the text after them keeps its distance.
  return platform::NumberText(timesOn) + " ";
}

// The node number that opens both bars; gives the column after it.
int PutNode(const DoorParts& door, ScreenModel& screen) {
  const int node = door.session.Node;
  std::string text = std::to_string(node);
  // Node 7 becomes "7 ", so the caller text starts at column 3 as it does for a two-digit node.
  if (node < 10) text += ' ';
  return PutText(screen, kStatusRow, 1, text, kNodeColours);
}

// Back to the session's window: rows 1 to 23, white on black, the cursor
// at the tracked position.
void EndBarDrawing(DoorParts& door) {
  ScreenModel& screen = door.console.screen();
  screen.SetWindow(1, kLastWindowRow);
  screen.SetTextAttribute(Attribute(kBrightWhite, kBlack));
  screen.MoveCursor(door.cursor.CursorRow, door.cursor.CursorColumn);
  screen.ShowCursor(true);
  door.console.Refresh();
}

void DrawStatusRow24(DoorParts& door, ScreenModel& screen) {
  const dropfiles::DoorSession& s = door.session;
  int column = PutNode(door, screen);
  std::string caller = "(" + s.ConnectSpeed;
  // The "E" appears only for a remote, error-correcting connection.
  if (!s.LocalMode && s.ErrorCorrecting) caller += "E";
  caller += ") " + s.UserName;
  column = PutText(screen, kStatusRow, column, caller);
  const std::string title = s.DoorTitle + door.texts.VersionText;
  // Centred in 79 columns: a 19-character title starts at (79-19)/2 = 30; if the caller text
  // already reaches past that, the title starts two columns after it.
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn) titleColumn = column + 2;
  PutText(screen, kStatusRow, titleColumn, title);
  PutMinutes(screen, kStatusRow, s.MinutesUsed);
  if (dropfiles::CarriesSysopFlag(door.session)) {
    PutText(screen, kStatusRow, 74, s.PcbSysopFlag.substr(0, 1), kSysopFlagColours);
  }
  PutText(screen, kStatusRow, 75, s.LogonTimeText);
}

void DrawStatusRow25(DoorParts& door, ScreenModel& screen) {
  const dropfiles::DoorSession& s = door.session;
  // "G" marks an ANSI terminal, "A" any other.
  PutText(screen, kSecondRow, 1, s.AnsiTerminal ? "G" : "A");
  PutText(screen, kSecondRow, 3, "(" + s.LastDateOn + ")  ");
  PutText(screen, kSecondRow, 15, "Sec(0)=" + std::to_string(s.SecurityLevel));
  PutText(screen, kSecondRow, 27,
          "Times On=" + TimesOnPicture(s.TimesOn) + "  Up:Dn=" + std::to_string(s.Uploads) + ":" +
              std::to_string(s.Downloads));
  PutText(screen, kSecondRow, 60, "HOME=Help");
  PutMinutes(screen, kSecondRow, s.TimeLeftMinutes);
  // The current clock time sits from column 75, under the logon time on row 24.
  PutText(screen, kSecondRow, 75, platform::HourMinuteText(door.clock.Now()));
}

}  // namespace

void BlankStatusRows(ScreenModel& screen) {
  for (int row = kStatusRow; row <= kSecondRow; ++row) {
    PutText(screen, row, 1, std::string(platform::kScreenColumns, ' '));
  }
}

void ShowStatusLine(DoorParts& door) {
  // Runs even with the display off, so the times stay current while nothing is drawn.
  UpdateTimes(door.times);
  if (!door.session.ScreenDisplay) return;
  ScreenModel& screen = door.console.screen();
  screen.ShowCursor(false);
  // Lets the next HOME press draw the help bar instead of taking it down.
  door.sysop.HelpBarShown = false;
  BlankStatusRows(screen);
  DrawStatusRow24(door, screen);
  DrawStatusRow25(door, screen);
  EndBarDrawing(door);
}

// Neither checks ScreenDisplay nor sets HelpBarShown; callers handle both.
void DrawHelpBar(DoorParts& door, std::string_view keys, std::string_view functionKeys) {
  ScreenModel& screen = door.console.screen();
  screen.ShowCursor(false);
  BlankStatusRows(screen);
  const int column = PutNode(door, screen);
  PutText(screen, kStatusRow, column, keys);
  PutText(screen, kSecondRow, 1, functionKeys);
  EndBarDrawing(door);
}

}  // namespace doorkit
