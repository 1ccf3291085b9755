#include "doorkit/screen_save.h"

#include <string>

#include "doorkit/display.h"

namespace doorkit {

namespace {

// One stretch of cells in the same colours, shown at the tracked position.
void ShowRun(const Screen& screen, const std::string& run, std::uint8_t attribute) {
  if (run.empty()) return;
  ShowText(screen, {.text = run, .foreground = platform::Foreground(attribute),
                    .background = platform::Background(attribute),
                    .blink = platform::Blinking(attribute)});
}

// Colours and blink of a cell (the character left out).
std::uint8_t Look(platform::Cell cell) { return cell.attr; }

}  // namespace

platform::SavedScreen SCRSAVE(const platform::LocalConsole& console) {
  return console.screen().Save();
}

void RedisplayScreen(const Screen& screen, const platform::SavedScreen& saved) {
  ClearScreen(screen, kBlack);
  // The first cell's colours, without its blink, start the first run.
  std::uint8_t previous = Look(saved[0]) & 0x7F;
  for (int row = 1; row <= kLastWindowRow; ++row) {
    std::string run;
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const platform::Cell cell = saved[(row - 1) * platform::kScreenColumns + (column - 1)];
      if (Look(cell) == previous) {
        run += static_cast<char>(cell.ch);
        continue;
      }
      ShowRun(screen, run, previous);
      ShowRun(screen, std::string(1, static_cast<char>(cell.ch)), Look(cell));
      run.clear();
      previous = Look(cell);
    }
    ShowRun(screen, run, previous);
    if (row < kLastWindowRow) NewLines(screen, 1);
  }
}

}  // namespace doorkit
