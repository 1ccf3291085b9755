// vterm_cells FILE: the screen a real terminal emulator (libvterm, 80 x 25,
// UTF-8) shows after the bytes of FILE, as JSON for the Node.js tests: 25
// rows of 80 cells, each [character, foreground, background] in PC colour
// numbers.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "support/vterm_screen.h"

namespace {

// The character as a JSON string.
std::string JsonCharacter(char32_t codePoint) {
  if (codePoint == U'"' || codePoint == U'\\') return std::string("\"\\") + char(codePoint) + "\"";
  if (codePoint < 0x20) return "\" \"";
  std::string text = "\"";
  platform::AppendUtf8(text, codePoint);
  return text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vterm_cells FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  testsupport::VtermScreen screen(25, 80);
  screen.Feed(bytes);
  std::cout << "[";
  for (int row = 1; row <= screen.rows(); ++row) {
    std::cout << (row > 1 ? ",\n[" : "[");
    for (int column = 1; column <= screen.columns(); ++column) {
      std::cout << (column > 1 ? "," : "") << "[" << JsonCharacter(screen.CellText(row, column))
                << "," << screen.CellForeground(row, column) << ","
                << screen.CellBackground(row, column) << "]";
    }
    std::cout << "]";
  }
  std::cout << "]\n";
  return 0;
}
