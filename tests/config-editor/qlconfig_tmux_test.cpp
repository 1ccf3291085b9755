// The real qlconfig program in a real terminal (a detached tmux pane of
// 80 x 25), driven by the keys a sysop presses; the file is checked byte by
// byte afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

// Output of a shell command.
std::string Capture(const std::string& command) { return testsupport::RunCommand(command).output; }

// One tmux server of its own, holding one pane in which qlconfig runs and,
// after it, a line with its exit code.
class TmuxPane {
 public:
  // `term`, when given, is the terminal type qlconfig is told it runs on.
  TmuxPane(const std::string& directory, const std::string& arguments,
           const std::string& term = "") {
    static int counter = 0;
    socket_ = "qlconfig-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const std::string program = (term.empty() ? "" : "env TERM=" + term + " ") +
                                std::string(QL_BINARY_DIR) + "/qlconfig " + arguments;
    Tmux("new-session -d -x 80 -y 25 -c '" + directory + "' \"sh -c '" + program +
         "; echo [exit \\$?]; sleep 60'\"");
  }
  ~TmuxPane() { Tmux("kill-server"); }

  // Keys by tmux's names (Escape, C-F10, Down, ...).
  void Keys(const std::string& names) { Tmux("send-keys " + names); }
  // Text typed as it stands.
  void Type(const std::string& text) { Tmux("send-keys -l '" + text + "'"); }

  std::string Screen() { return Tmux("capture-pane -p"); }

  // Sends a signal to qlconfig, the child of the pane's shell.
  void Signal(const char* name) {
    const std::string shell = Tmux("display-message -p '#{pane_pid}'");
    Capture(std::string("pkill -") + name + " -P " + std::to_string(std::stoi(shell)));
  }

  // Waits (bounded) until the pane has sounded the bell; false when it never
  // does. A lone ESC is only known as the ESC key once no byte follows it
  // for a moment, so a test that presses ESC waits for its effect this way.
  bool WaitForBell() {
    for (int i = 0; i < 500; ++i) {
      if (Tmux("display-message -p '#{window_bell_flag}'").starts_with("1")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits (bounded) until the pane shows the text; false when it never does.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string Tmux(const std::string& command) {
    return Capture("tmux -L " + socket_ + " -f /dev/null " + command + " 2>/dev/null");
  }
  std::string socket_;
};

constexpr const char* kTitle = "Q-Lexor Configuration File Editor v1.0";
constexpr const char* kEnded = "[exit 0]";

std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(QlconfigTmuxTest, NewFileEndedWithCtrlF10HoldsSevenEmptyLines) {
  TempDir dir;
  TmuxPane pane(dir.path(), "qlexor.cfg");
  ASSERT_TRUE(pane.WaitFor(kTitle));
  EXPECT_FALSE(dir.Exists("QLEXOR.CFG"));  // nothing is written before the end
  pane.Keys("C-F10");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"QLEXOR.CFG"});
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(QlconfigTmuxTest, EscWritesEveryValuePaddedToItsWidth) {
  TempDir dir;
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kTitle));
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), Blanks(40) + "\r\n" + Blanks(40) + "\r\n" + Blanks(20) +
                                        "\r\n" + Blanks(20) + "\r\n" + Blanks(3) + "\r\n" +
                                        Blanks(12) + "\r\n" + Blanks(3) + "\r\n");
}

TEST(QlconfigTmuxTest, TypedValuesEndedWithEnterOnTheLastFieldComeOutTrimmed) {
  TempDir dir;
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kTitle));
  for (const char* value : {"C:\\PCB\\PCBOARD.SYS", "The Word Board", "John", "Doe", "5", "3"}) {
    pane.Type(value);
    pane.Keys("Enter");
  }
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(dir.Read("QLEXOR.CFG"),
            "C:\\PCB\\PCBOARD.SYS\r\nThe Word Board\r\nJohn\r\nDoe\r\n5\r\n\r\n3\r\n");
}

TEST(QlconfigTmuxTest, EscInTheLastNameFieldOnlyBeepsAndCopiedNameGoesWholeToLineFive) {
  TempDir dir;
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nMy BBS\r\nJo\r\nDoe\r\n3\r\n0\r\n2\r\n");
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor("My BBS"));
  pane.Keys("Down C-F4 Down Down Escape");  // ESC in Sysop LAST name
  ASSERT_TRUE(pane.WaitForBell());
  EXPECT_EQ(pane.Screen().find(kEnded), std::string::npos);
  pane.Keys("Down C-F5");
  ASSERT_TRUE(pane.WaitFor("Number Plays Per Day:            My\n")) << pane.Screen();
  pane.Keys("C-F10");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "DOOR.SYS\r\nMy BBS\r\nJo\r\nDoe\r\nMy BBS\r\n0\r\n2\r\n");
}

// Every cursor and editing key of the form, as a terminal of each kind sends
// it, on a file whose values are known:
// field 1 "C:\PCB\PCBOARD.SYS" (18 characters):
//   End goes to column 19, "X" is typed there; Home, Del, Del drop "C:";
//   Ins, "D:", Ins put "D:" back in front (insert on, then off again);
//   Ctrl-End goes to column 40 and "Z" lands there; Ctrl-Home and "E"
//   overwrite the "D": "E:\PCB\PCBOARD.SYSX", 20 blanks, "Z".
// PgDn to the last field "10": "7" overwrites the "1": "70".
// PgUp, Down to "MY BBS": End, Backspace drop the "S", "Q" is typed: "MY BBQ".
// Down to "JOHN": Ctrl-F3 blanks it, "ANN" is typed.
// Down to "DOE": Right, Right, Left stand on "O", "A" replaces it: "DAE".
// Up, Up is field 2 again; Ctrl-F10 ends the editing from there.
TEST(QlconfigTmuxTest, EveryEditingKeyWorksOnEachTerminalType) {
  for (const char* term : {"xterm-256color", "screen-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    dir.Write("QLEXOR.CFG", "C:\\PCB\\PCBOARD.SYS\r\nMY BBS\r\nJOHN\r\nDOE\r\n5\r\n0\r\n10\r\n");
    TmuxPane pane(dir.path(), "QLEXOR.CFG", term);
    ASSERT_TRUE(pane.WaitFor("MY BBS"));
    pane.Keys("End");
    pane.Type("X");
    pane.Keys("Home DC DC IC");
    pane.Type("D:");
    pane.Keys("IC C-End");
    pane.Type("Z");
    pane.Keys("C-Home");
    pane.Type("E");
    pane.Keys("NPage");
    pane.Type("7");
    pane.Keys("PPage Down End BSpace");
    pane.Type("Q");
    pane.Keys("Down C-F3");
    pane.Type("ANN");
    pane.Keys("Down Right Right Left");
    pane.Type("A");
    pane.Keys("Up Up C-F10");
    ASSERT_TRUE(pane.WaitFor(kEnded)) << pane.Screen();
    EXPECT_EQ(dir.Read("QLEXOR.CFG"), "E:\\PCB\\PCBOARD.SYSX" + Blanks(20) +
                                          "Z\r\nMY BBQ\r\nANN\r\nDAE\r\n5\r\n0\r\n70\r\n");
  }
}

TEST(QlconfigTmuxTest, NineLineFileIsRewrittenWithItsFirstSeven) {
  TempDir dir;
  dir.Write("QLEXOR.CFG", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kTitle));
  pane.Keys("C-F10");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
}

TEST(QlconfigTmuxTest, ShortFileShowsInputPastEndAndStaysAsItWas) {
  TempDir dir;
  dir.Write("QLEXOR.CFG", "DOOR.SYS\r\nMy BBS\r\n");
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_NE(pane.Screen().find("Input Past End"), std::string::npos);
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "DOOR.SYS\r\nMy BBS\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"QLEXOR.CFG"});
}

TEST(QlconfigTmuxTest, MissingDirectoryIsReportedAndNothingIsCreated) {
  TempDir dir;
  TmuxPane pane(dir.path(), "NOSUCH/QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_NE(pane.Screen().find("Path not found"), std::string::npos);
  EXPECT_TRUE(Names(dir).empty());
}

TEST(QlconfigTmuxTest, SmallLettersFindTheFileWhateverTheCaseOnDisk) {
  TempDir dir;
  dir.Write("QLexor.cfg", "DOOR.SYS\r\nOld Name\r\nJo\r\nDoe\r\n3\r\n0\r\n2\r\n");
  TmuxPane pane(dir.path(), "qlexor.cfg");
  ASSERT_TRUE(pane.WaitFor("Old Name"));
  pane.Keys("Down C-F3");
  pane.Type("New Name");
  pane.Keys("C-F10");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"QLexor.cfg"});
  EXPECT_EQ(dir.Read("QLexor.cfg"), "DOOR.SYS\r\nNew Name\r\nJo\r\nDoe\r\n3\r\n0\r\n2\r\n");
}

TEST(QlconfigTmuxTest, TerminationWhileEditingWritesNothing) {
  TempDir dir;
  dir.Write("QLEXOR.CFG", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  TmuxPane pane(dir.path(), "QLEXOR.CFG");
  ASSERT_TRUE(pane.WaitFor(kTitle));
  pane.Keys("C-F3");
  pane.Type("changed");
  ASSERT_TRUE(pane.WaitFor("changed"));
  pane.Signal("TERM");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"QLEXOR.CFG"});
}

TEST(QlconfigTmuxTest, WithoutANameTheUsageTextIsShown) {
  TempDir dir;
  TmuxPane pane(dir.path(), "");
  ASSERT_TRUE(pane.WaitFor(kEnded));
  const std::string screen = pane.Screen();
  EXPECT_NE(screen.find("To run program type:   QLCONFIG filename.CFG\n\n"
                        "For example:           QLCONFIG QLEXOR.CFG\n"),
            std::string::npos);
  EXPECT_TRUE(Names(dir).empty());
}

}  // namespace
