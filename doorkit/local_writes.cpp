/*
 * The same three local-only writes as those shown beside Door, taking the console or a Screen
 * instead, so code holding only those roles can use them.
 */
#include "doorkit/local_writes.h"

#include "doorkit/kit_modes.h"
#include "platform/screen_model.h"

namespace doorkit {

void WriteLocal(platform::LocalConsole& console, int row, int column, std::string_view text,
                std::uint8_t attribute) {
  platform::ScreenModel& screen = console.screen();
  screen.MoveCursor(row, column);
  screen.SetTextAttribute(attribute);
  console.Write(text);
}

void ClearLocalWindow(platform::LocalConsole& console) {
  console.screen().SetTextAttribute(platform::Attribute(kWhite, kBlack));
  console.screen().ClearWindow();
  console.Refresh();
}

void PlaceLocalCursor(const Screen& screen) {
  screen.console.screen().MoveCursor(screen.cursor.CursorRow, screen.cursor.CursorColumn);
  screen.console.Refresh();
}

}  // namespace doorkit
