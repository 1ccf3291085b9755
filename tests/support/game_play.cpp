/*
 * Drives the word game over a DoorRun and works out the results a test should expect. It builds a
 * DOOR.SYS and a door directory from the examples, and places seven letters using fixed keys and
 * squares, reading each dealt letter at row 14, column 10. It scores a round from letter values
 * and the example dictionary. It also builds and reads the 100-byte player records of QLEXOR.USR.
 */
#include "support/game_play.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

#include "support/temp_dir.h"

namespace testsupport {

namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Letter values as the game's rules give them.
int Value(char letter) {
  // A letter in no group scores 0; for example "CAT" gives 3 + 1 + 1 = 5.
  const std::map<std::string, int> groups = {{"AEILNORSTU", 1}, {"DG", 2}, {"PBCM", 3},
                                             {"FHVWY", 4},      {"K", 5},  {"JX", 8},
                                             {"QZ", 10}};
  for (const auto& [letters, value] : groups) {
    if (letters.find(letter) != std::string::npos) return value;
  }
  return 0;
}

}  // namespace

std::string SerialDoorSys(int minutes) {
  std::string doorSys = "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nAda Caller\r\n";
  for (int line = 11; line <= 52; ++line) {
    doorSys += (line == 19 ? std::to_string(minutes) : line == 20 ? "GR" : "") + std::string("\r\n");
  }
  return doorSys;
}

void PrepareDoorDirectory(const std::string& directory, const std::string& dropFileLine) {
  const std::string examples = std::string(QL_SOURCE_DIR) + "/examples/";
  for (const char* name : {"QLEXOR.Dic", "QLEXOR.HLP"}) {
    WriteFile(directory + "/" + name, ReadFile(examples + name));
  }
  std::string config = ReadFile(examples + "QLEXOR.CFG");
  // The first CR LF and everything after it are kept, so only the first line is replaced.
  if (!dropFileLine.empty()) config = dropFileLine + config.substr(config.find("\r\n"));
  WriteFile(directory + "/QLEXOR.CFG", config);
}

std::set<std::string> ExampleDictionary() {
  std::set<std::string> words;
  std::istringstream lines(ReadFile(std::string(QL_SOURCE_DIR) + "/examples/QLEXOR.Dic"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    words.insert(line);
  }
  return words;
}

bool BoardShown(DoorRun& door) {
  // The board counts as shown only when the menu text is on row 19 and a capital letter sits in
  // the dealt-letter square.
  const char c = door.Letter(14, 10);
  return door.screen().RowText(19).find("Q - Quit to BBS") != std::string::npos && c >= 'A' &&
         c <= 'Z';
}

bool BoardReady(DoorRun& door) {
  return door.WaitFor([&] { return BoardShown(door); });
}

char PlaceLetter(DoorRun& door, int move) {
  // Each entry is the key pressed for a move and the row and column where that move's letter must
  // then appear.
  static constexpr std::pair<char, std::pair<int, int>> kMoves[kRoundMoves] = {
      {'1', {7, 8}},   {'1', {7, 15}},  {'1', {7, 22}}, {'2', {11, 22}},
      {'2', {15, 22}}, {'3', {15, 29}}, {'3', {15, 36}}};
  const auto& [key, square] = kMoves[move];
  const char letter = door.Letter(14, 10);
  EXPECT_GE(letter, 'A');
  EXPECT_LE(letter, 'Z');
  door.Press(std::string(1, key));
  const auto [row, column] = square;
  EXPECT_TRUE(door.WaitFor([&] { return door.Letter(row, column) == letter; }))
      << "letter " << letter << " at " << row << "," << column << "\n"
      << door.screen().Text();
  return letter;
}

std::string PlayRound(DoorRun& door) {
  std::string letters;
  for (int move = 0; move < kRoundMoves; ++move) letters += PlaceLetter(door, move);
  return letters;
}

int WordValue(const std::string& word, const std::set<std::string>& dictionary) {
  if (!dictionary.count(word)) return 0;
  // The whole word must be in the dictionary; the score is the sum of its first three letters.
  return Value(word[0]) + Value(word[1]) + Value(word[2]);
}

int RoundTotal(const std::string& letters, const std::set<std::string>& dictionary) {
  // The words overlap at the third and fifth letters. For "ABCDEFG" they are ABC, CDE and EFG,
  // weighted 1, 2 and 3.
  return WordValue(letters.substr(0, 3), dictionary) +
         2 * WordValue(letters.substr(2, 3), dictionary) +
         3 * WordValue(letters.substr(4, 3), dictionary);
}

std::string PlaysOf(const std::string& directory, const std::string& name) {
  const std::string file = ReadFile(directory + "/QLEXOR.USR");
  // Steps through whole 100-byte records and matches the name as a prefix of a record. The plays
  // field is the 4 bytes at offset 44: 20 for the name, 6, 6 for the date, then 12 for the best.
  for (std::size_t at = 0; at + 100 <= file.size(); at += 100) {
    if (file.substr(at, name.size()) == name) return file.substr(at + 44, 4);
  }
  return "no record";
}

std::string StoredPlayer(const std::string& name, int best, int plays, int points) {
  // Widths 20, 6, 6, 12, 4, 25 and 25 plus CR LF give the 100 bytes that PlaysOf steps through.
  return Padded(name, 20) + Padded(" 1", 6) + "240314" + Padded(" " + std::to_string(best), 12) +
         Padded(" " + std::to_string(plays), 4) + Padded(" " + std::to_string(points), 25) +
         Padded("", 25) + "\r\n";
}

std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace testsupport
