// The editor's screen and a whole editing run on an in-memory screen, with
// keys from a script and the file in a real directory.
#include "config-editor/editor_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "config-editor/form.h"
#include "platform/error.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "support/scripted_keyboard.h"
#include "platform/screen_model.h"
#include "support/temp_dir.h"

namespace configeditor {
namespace {

using platform::PcKey;
namespace scan = platform::scan;

// The cursor as the sysop sees it at one Show.
struct CursorSeen {
  int row, column, start, end;
  bool visible;
  friend bool operator==(const CursorSeen&, const CursorSeen&) = default;
};

// Records the cursor's position, shape and visibility at each Show and counts Beep calls, so a
// test can check what the sysop would have seen after every key.
class RecordingDisplay final : public Display {
 public:
  void Show(const platform::ScreenModel& screen) override {
    cursors.push_back({screen.CursorRow(), screen.CursorColumn(), screen.CursorStart(),
                       screen.CursorEnd(), screen.CursorVisible()});
  }
  void Beep() override { ++beeps; }
  std::vector<CursorSeen> cursors;
  int beeps = 0;
};

// Every scripted key is already queued, so a wait means the script ran out.
class NoMoreKeys final : public platform::EventWait {
 public:
  // Reached only once the scripted keys are used up; throwing turns a wait for a missing key into
  // a test failure instead of a hang.
  void WaitOn(std::span<platform::Watched>, std::chrono::milliseconds) override {
    throw std::runtime_error("the editor waited for a key the script does not have");
  }
};

// A hang-up the test raises.
class HangUpFlag final : public HangUpSource {
 public:
  bool HungUp() const override { return raised; }
  bool raised = false;
};

// Reads length characters from one row starting at column; each cell's ch is cast to char, so
// box-drawing bytes such as 0xCD compare directly with the expected strings.
std::string TextAt(const platform::ScreenModel& screen, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(screen.At(row, column + i).ch);
  return text;
}

class EditorSessionTest : public ::testing::Test {
 protected:
  void Press(std::initializer_list<PcKey> keys) {
    for (PcKey key : keys) keyboard.Press(key);
  }
  // Runs one whole editing pass on the fixture's screen and keyboard; keys must be pressed before
  // the call, because the wait throws once they run out.
  Configuration Edit(const Configuration& loaded) {
    return EditConfiguration(loaded, screen, keyboard, wait, display, hangUp);
  }
  platform::ScreenModel screen;
  testsupport::ScriptedKeyboard keyboard;
  NoMoreKeys wait;
  RecordingDisplay display;
  HangUpFlag hangUp;
};

TEST_F(EditorSessionTest, FormStandsWhereTheSysopExpectsIt) {
  Configuration loaded;
  loaded.fields = {"DOOR.SYS", "My BBS", "Jo", "Doe", "5", "3"};
  Press({PcKey::Extended(scan::kCtrlF10)});
  Edit(loaded);
  // Labels and rules use attribute 15 on 1, field values 14 on 0; every expected span must match
  // cell by cell in both character and attribute.
  const uint8_t form = platform::Attribute(15, 1), field = platform::Attribute(14, 0);
  struct Expected {
    int row, column;
    std::string text;
    uint8_t attr;
  } const texts[] = {
      {1, 22, "Q-Lexor Configuration File Editor v1.0", form},
      {3, 2, "Path/filename of BBS file:", form},
      {4, 2, "BBS Name:", form},
      {5, 2, "Sysop FIRST name:", form},
      {6, 2, "Sysop LAST name:", form},
      {7, 2, "Number Plays Per Day:", form},
      {9, 2, "Minimum plays for scoreboard: ", form},
      {12, 25, "Press ARROW KEYS to move cursor", form},
      {13, 25, "   Press ESC to end editing", form},
      {2, 1, std::string(80, '\xCD'), form},
      {11, 1, std::string(80, '\xCD'), form},
      {3, 35, "DOOR.SYS" + std::string(32, ' '), field},
      {4, 35, "My BBS" + std::string(34, ' '), field},
      {5, 35, "Jo" + std::string(18, ' '), field},
      {6, 35, "Doe" + std::string(17, ' '), field},
      {7, 35, "5  ", field},
      {9, 35, "3  ", field},
      {8, 35, std::string(3, ' '), form},  // no field for the reserved line
      {3, 75, std::string(6, ' '), form},  // after the widest field
  };
  // The ASSERT inside stops at the first wrong attribute, so a bad span gives one message rather
  // than one per column.
  for (const Expected& e : texts) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(TextAt(screen, e.row, e.column, static_cast<int>(e.text.size())), e.text);
    for (int i = 0; i < static_cast<int>(e.text.size()); ++i) {
      ASSERT_EQ(screen.At(e.row, e.column + i).attr, e.attr) << "column " << e.column + i;
    }
  }
}

TEST_F(EditorSessionTest, CursorFollowsTheFieldAndShowsTheInsertFlag) {
  Press({PcKey::Extended(scan::kDown), PcKey::Extended(scan::kIns), PcKey::Char('A'),
         PcKey::Extended(scan::kPgDn), PcKey::Extended(scan::kIns),
         PcKey::Extended(scan::kCtrlF10)});
  Edit(Configuration{});
  const std::vector<CursorSeen> expected = {
      {3, 35, 6, 7, true},  // at the start
      {4, 35, 6, 7, true},  // Down
      {4, 35, 4, 7, true},  // Ins
      {4, 36, 4, 7, true},  // A
      {9, 35, 4, 7, true},  // PgDn
      {9, 35, 6, 7, true},  // Ins
  };
  // One Show at the start and one after each of the five keys before Ctrl-F10 give the six
  // expected entries; Ctrl-F10 adds one more, in which the cursor is hidden.
  ASSERT_EQ(display.cursors.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(display.cursors[i], expected[i]);
  }
  EXPECT_FALSE(display.cursors.back().visible);  // hidden after Ctrl-F10
}

TEST_F(EditorSessionTest, EscLeavesTheCursorVisible) {
  Press({PcKey::Char(27)});
  Edit(Configuration{});
  // Unlike the Ctrl-F10 ending above, the final Show after ESC keeps the cursor visible.
  EXPECT_TRUE(display.cursors.back().visible);
}

TEST_F(EditorSessionTest, RefusedCharacterSoundsTheBell) {
  // Four Downs reach the plays-per-day field, fields[4], which refuses a letter: one beep through
  // the display and one bell on the screen model, and ESC leaves the field as three blanks.
  for (int i = 0; i < 4; ++i) Press({PcKey::Extended(scan::kDown)});
  Press({PcKey::Char('x'), PcKey::Char(27)});
  const Configuration edited = Edit(Configuration{});
  EXPECT_EQ(display.beeps, 1);
  EXPECT_EQ(screen.Bells(), 1);
  EXPECT_EQ(edited.fields[4], "   ");
}

TEST_F(EditorSessionTest, ReservedLineIsCutToTwelveAndEndsLikeTheFields) {
  Configuration loaded;
  // The reserved line has no field on the form but is still finished with the ending: ESC cuts "
  // 1234567890123" to its first twelve characters and pads "7" to twelve, while Ctrl-F10 trims "8
  // " to "8".
  loaded.reserved = "  1234567890123";
  Press({PcKey::Char(27)});
  EXPECT_EQ(Edit(loaded).reserved, "  1234567890");
  loaded.reserved = "7";
  Press({PcKey::Char(27)});
  EXPECT_EQ(Edit(loaded).reserved, "7           ");
  loaded.reserved = "8   ";
  Press({PcKey::Extended(scan::kCtrlF10)});
  EXPECT_EQ(Edit(loaded).reserved, "8");
}

TEST_F(EditorSessionTest, TypedValuesAreWrittenAfterTheUpdatingLine) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QLEXOR.CFG");
  // "DOOR.SYS", then Enter to field two, PgDn to the last field, "2", and Enter there ends the
  // editing trimmed; untouched fields and reserved are written as empty lines.
  for (char c : std::string("DOOR.SYS")) Press({PcKey::Char(static_cast<uint8_t>(c))});
  Press({PcKey::Char(13), PcKey::Extended(scan::kPgDn), PcKey::Char('2'), PcKey::Char(13)});
  EditAndSave(name, Configuration{}, screen, keyboard, wait, display, hangUp);
  EXPECT_EQ(dir.Read("QLEXOR.CFG"), "DOOR.SYS\r\n\r\n\r\n\r\n\r\n\r\n2\r\n");
  const std::string updating = "Updating " + name;
  // The "Updating" line with the file's name stands on row 24 from column 30, in 15 on 1.
  EXPECT_EQ(TextAt(screen, 24, 30, static_cast<int>(updating.size())), updating);
  EXPECT_EQ(screen.At(24, 30).attr, platform::Attribute(15, 1));
}

// A hang-up while the editor waits for a key ends the program before
// anything is written; the keys typed so far are lost with it.
TEST_F(EditorSessionTest, AHangUpEndsTheEditingWithoutWriting) {
  testsupport::TempDir dir;
  const std::string name = dir.File("QLEXOR.CFG");
  Press({PcKey::Char('X')});
  // With the flag raised before the call, EditAndSave must throw HangupWhileWaiting and the file
  // must not exist afterwards, even though a key was queued.
  hangUp.raised = true;
  EXPECT_THROW(EditAndSave(name, Configuration{}, screen, keyboard, wait, display, hangUp),
               platform::HangupWhileWaiting);
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace configeditor
