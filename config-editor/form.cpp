/*
 * Draws the configuration editor's screen into a PC text screen model, one cell at a time through
 * PutText, which drops whatever would fall past the right edge. DrawTitle clears the screen and
 * writes the title. DrawForm adds the labels, double lines on rows 2 and 11, and the help lines.
 * DrawField and DrawFields copy the editor's shown values at kFieldColumn, and PlaceCursor puts
 * the cursor where the editor's field and column are.
 */
#include "config-editor/form.h"

#include <string>

namespace configeditor {

namespace {

constexpr std::uint8_t kDoubleLine = 0xCD;  // the PC character set's double bar

// Text put cell by cell from a position, in one attribute.
void PutText(platform::ScreenModel& screen, int row, int column, std::string_view text,
             std::uint8_t attr) {
  for (char ch : text) {
    // Columns count from 1, so kScreenColumns is the last cell written; the row is not checked.
    if (column > platform::kScreenColumns) return;  // a long file name stops at the edge
    screen.Put(row, column++, platform::Cell{static_cast<std::uint8_t>(ch), attr});
  }
}

void DrawDoubleLine(platform::ScreenModel& screen, int row) {
  // One bar for every column, written from column 1, fills the row exactly.
  const std::string line(platform::kScreenColumns, static_cast<char>(kDoubleLine));
  PutText(screen, row, 1, line, kFormAttribute);
}

}  // namespace

void DrawTitle(platform::ScreenModel& screen) {
  screen.SetTextAttribute(kFormAttribute);
  screen.ClearScreen();
  PutText(screen, 1, 22, "Q-Lexor Configuration File Editor v1.0", kFormAttribute);
}

void DrawForm(platform::ScreenModel& screen) {
  for (const FieldLayout& field : kFields) {
    PutText(screen, field.row, kLabelColumn, field.label, kFormAttribute);
  }
  DrawDoubleLine(screen, 2);
  DrawDoubleLine(screen, 11);
  PutText(screen, 12, 25, "Press ARROW KEYS to move cursor", kFormAttribute);
  PutText(screen, 13, 25, "   Press ESC to end editing", kFormAttribute);
}

void DrawField(platform::ScreenModel& screen, const FieldEditor& editor, int field) {
  // Shown is always the full field width, so a shorter value overwrites the old characters with
  // blanks.
  PutText(screen, kFields[field].row, kFieldColumn, editor.Shown(field), kFieldAttribute);
}

void DrawFields(platform::ScreenModel& screen, const FieldEditor& editor) {
  for (int field = 0; field < kFieldCount; ++field) DrawField(screen, editor, field);
}

void PlaceCursor(platform::ScreenModel& screen, const FieldEditor& editor) {
  // For example, column 3 of a field lands on screen column 38.
  screen.MoveCursor(kFields[editor.field()].row, kFieldColumn + editor.column());
  // Only the first argument follows the insert flag (4 with insert on, 6 with it off), so the two
  // modes show different cursors.
  screen.SetCursorShape(editor.insert() ? 4 : 6, 7);
  screen.ShowCursor(true);
}

void DrawUpdating(platform::ScreenModel& screen, std::string_view name) {
  PutText(screen, 24, 30, std::string("Updating ") + std::string(name), kFormAttribute);
}

}  // namespace configeditor
