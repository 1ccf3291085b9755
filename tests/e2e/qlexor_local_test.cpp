// The real door program in local mode on a pseudo-terminal that stands for
// the sysop's terminal, its screen read by a terminal emulator.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Letter values as the game's rules give them.
int Value(char letter) {
  const std::map<std::string, int> groups = {{"AEILNORSTU", 1}, {"DG", 2}, {"PBCM", 3},
                                             {"FHVWY", 4},      {"K", 5},  {"JX", 8},
                                             {"QZ", 10}};
  for (const auto& [letters, value] : groups) {
    if (letters.find(letter) != std::string::npos) return value;
  }
  return 0;
}

// "qlexor LOCAL" in a door directory made from the examples, on a
// pseudo-terminal of 80 x 25 that the test holds.
class LocalGame {
 public:
  LocalGame(const std::string& directory, const std::string& fakeTime) {
    pid_ = fork();
    if (pid_ == 0) RunChild(directory, fakeTime);
  }
  ~LocalGame() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Reads what the program writes until the screen satisfies `ready` (and
  // then until the output has been quiet for a moment).
  bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Take(pty_.ReadAvailable(50ms, 200ms));
      if (ready()) {
        Take(pty_.ReadAvailable(300ms, 3000ms));
        return true;
      }
    }
    return false;
  }
  bool WaitForText(int row, const std::string& text) {
    return WaitFor([&] { return screen_.RowText(row).find(text) != std::string::npos; });
  }
  void Press(const std::string& keys) { pty_.Send(keys); }

  // Waits for the program to end; its exit status.
  int Exit(std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      Take(pty_.ReadAvailable(50ms, 200ms));
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        Take(pty_.ReadAvailable(50ms, 500ms));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -2;
  }

  testsupport::VtermScreen& screen() { return screen_; }
  const std::string& bytes() const { return bytes_; }
  // The characters of cells first to last of a row (non-ASCII as "?").
  std::string Cells(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += Letter(row, c);
    return text;
  }
  char Letter(int row, int column) const {
    const char32_t c = screen_.CellText(row, column);
    return c < 128 ? static_cast<char>(c) : '?';
  }

 private:
  void Take(const std::string& bytes) {
    bytes_ += bytes;
    screen_.Feed(bytes);
  }
  [[noreturn]] void RunChild(const std::string& directory, const std::string& fakeTime) {
    setsid();
    const int fd = open(pty_.slaveName().c_str(), O_RDWR);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    if (chdir(directory.c_str()) != 0) _exit(120);
    setenv("TERM", "xterm-256color", 1);
    const std::string program = std::string(QL_BINARY_DIR) + "/qlexor";
    if (fakeTime.empty()) {
      execl(program.c_str(), "qlexor", "LOCAL", static_cast<char*>(nullptr));
    } else {
      execl("/usr/bin/faketime", "faketime", fakeTime.c_str(), program.c_str(), "LOCAL",
            static_cast<char*>(nullptr));
    }
    _exit(121);
  }

  testsupport::PtyPair pty_;
  testsupport::VtermScreen screen_{25, 80};
  std::string bytes_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

class QlexorLocal : public ::testing::Test {
 protected:
  QlexorLocal() {
    for (const char* name : {"QLEXOR.CFG", "QLEXOR.Dic", "QLEXOR.HLP"}) {
      dir.Write(name, ReadFile(std::string(QL_SOURCE_DIR) + "/examples/" + name));
    }
    std::istringstream words(dir.Read("QLEXOR.Dic"));
    for (std::string line; std::getline(words, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      dictionary.insert(line);
    }
  }

  // Waits for the board with a dealt letter.
  static bool BoardReady(LocalGame& game) {
    return game.WaitFor([&] {
      const char c = game.Letter(14, 10);
      return game.screen().RowText(19).find("Q - Quit to BBS") != std::string::npos &&
             c >= 'A' && c <= 'Z';
    });
  }

  // Plays 1 1 1 2 2 3 3, reading each dealt letter off the screen; the
  // seven letters in the order dealt.
  std::string PlayRound(LocalGame& game) {
    const std::pair<char, std::pair<int, int>> moves[7] = {
        {'1', {7, 8}},   {'1', {7, 15}},  {'1', {7, 22}}, {'2', {11, 22}},
        {'2', {15, 22}}, {'3', {15, 29}}, {'3', {15, 36}}};
    std::string letters;
    for (const auto& [key, square] : moves) {
      const char letter = game.Letter(14, 10);
      EXPECT_GE(letter, 'A');
      EXPECT_LE(letter, 'Z');
      letters += letter;
      game.Press(std::string(1, key));
      const auto [row, column] = square;
      EXPECT_TRUE(game.WaitFor([&] { return game.Letter(row, column) == letter; }))
          << "letter " << letter << " at " << row << "," << column << "\n"
          << game.screen().Text();
    }
    return letters;
  }

  int Score(const std::string& word) const {
    if (!dictionary.count(word)) return 0;
    return Value(word[0]) + Value(word[1]) + Value(word[2]);
  }
  static std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

  testsupport::TempDir dir;
  std::set<std::string> dictionary;
};

TEST_F(QlexorLocal, AWholeRoundThenQuit) {
  LocalGame game(dir.path(), "");
  ASSERT_TRUE(BoardReady(game)) << game.screen().Text();
  EXPECT_NE(game.screen().RowText(2).find("Q-Lexor v1.4"), std::string::npos);

  const std::string l = PlayRound(game);
  const std::string words[3] = {l.substr(0, 3), l.substr(2, 3), l.substr(4, 3)};
  ASSERT_TRUE(game.WaitForText(11, "Press ENTER")) << game.screen().Text();
  EXPECT_NE(game.screen().RowText(7).find("#1.." + words[0]), std::string::npos);
  EXPECT_NE(game.screen().RowText(8).find("#2.." + words[1]), std::string::npos);
  EXPECT_NE(game.screen().RowText(9).find("#3.." + words[2]), std::string::npos);
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    const int shown = (i + 1) * Score(words[i]);
    total += shown;
    EXPECT_EQ(game.Cells(7 + i, 44, 48), (NumberText(shown) + "     ").substr(0, 5))
        << words[i];
  }
  EXPECT_EQ(game.Cells(10, 44, 48), (NumberText(total) + "     ").substr(0, 5));

  // The round is counted in the player file; the lists and bulletins exist.
  const std::string record = dir.Read("QLEXOR.USR");
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(record.substr(0, 20), "SysOp" + std::string(15, ' '));
  EXPECT_EQ(record.substr(20, 6), " 1    ");
  EXPECT_EQ(record.substr(44, 4), " 1  ");
  EXPECT_EQ(record.substr(32, NumberText(total).size()), NumberText(total));
  for (const char* file : {"QLEXOR.HI", "QLEXOR.AVG", "QLEXOR.TOT", "QLEXORG", "QLEXOR"}) {
    EXPECT_TRUE(dir.Exists(file)) << file;
  }
  if (total > 0) {
    EXPECT_NE(dir.Read("QLEXOR.HI").find("SysOp"), std::string::npos);
  }

  // Any key starts the next round; Q leaves it, through the scoreboard.
  game.Press("x");
  ASSERT_TRUE(game.WaitFor([&] {
    return game.screen().RowText(11).find("Press ENTER") == std::string::npos;
  }));
  game.Press("q");
  ASSERT_TRUE(game.WaitForText(23, "ENTER")) << game.screen().Text();
  EXPECT_EQ(game.screen().RowText(19).find("Q - Quit to BBS"), std::string::npos);
  game.Press("\r");
  EXPECT_EQ(game.Exit(), 0);
  EXPECT_NE(game.bytes().find("Returning you to DOS"), std::string::npos);
  // The quit round was not counted.
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 1  ");
}

TEST_F(QlexorLocal, ANewMonthStartsTheStatisticsAfresh) {
  {
    LocalGame game(dir.path(), "2026-01-31 23:58:00");
    ASSERT_TRUE(BoardReady(game)) << game.screen().Text();
    PlayRound(game);
    ASSERT_TRUE(game.WaitForText(11, "Press ENTER")) << game.screen().Text();
    game.Press("q");  // an ordinary key at the results; Q again in the next round
    ASSERT_TRUE(BoardReady(game));
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER"));
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0);
  }
  EXPECT_EQ(dir.Read("QLEXOR.HI").substr(0, 4), "\"01\"");
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 1  ");
  const std::string januaryBulletin = dir.Read("QLEXORG");
  {
    LocalGame game(dir.path(), "2026-02-01 00:05:00");
    ASSERT_TRUE(BoardReady(game)) << game.screen().Text();
    game.Press("q");
    ASSERT_TRUE(game.WaitForText(23, "ENTER"));
    game.Press("\r");
    EXPECT_EQ(game.Exit(), 0);
  }
  EXPECT_EQ(dir.Read("QLEXOR.HI").substr(0, 4), "\"02\"");
  // Last month's bulletin kept; the player starts the month with nothing.
  EXPECT_EQ(dir.Read("QLEXORG.Old"), januaryBulletin);
  EXPECT_EQ(dir.Read("QLEXOR.USR").substr(44, 4), " 0  ");
}

}  // namespace
