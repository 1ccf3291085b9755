// The form's field editor driven by PC key codes, without a screen.
#include "config-editor/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace configeditor {
namespace {

using platform::PcKey;
namespace scan = platform::scan;

// Ch casts through uint8_t, so characters above 127 keep their byte value instead of going
// negative.
PcKey Ch(char c) { return PcKey::Char(static_cast<std::uint8_t>(c)); }
PcKey Ext(std::uint8_t s) { return PcKey::Extended(s); }

// Control keys are plain character codes: Backspace 8, Enter 13, ESC 27, and Ctrl-D, Ctrl-S,
// Ctrl-X, Ctrl-E as 4, 19, 24, 5, which the editor takes as cursor keys.
const PcKey kDown = Ext(scan::kDown), kUp = Ext(scan::kUp), kRight = Ext(scan::kRight),
            kLeft = Ext(scan::kLeft), kHome = Ext(scan::kHome), kEnd = Ext(scan::kEnd),
            kCtrlHome = Ext(scan::kCtrlHome), kCtrlEnd = Ext(scan::kCtrlEnd),
            kPgUp = Ext(scan::kPgUp), kPgDn = Ext(scan::kPgDn), kIns = Ext(scan::kIns),
            kDel = Ext(scan::kDel), kCtrlF3 = Ext(scan::kCtrlF3), kCtrlF4 = Ext(scan::kCtrlF4),
            kCtrlF5 = Ext(scan::kCtrlF5), kCtrlF10 = Ext(scan::kCtrlF10),
            kBackspace = PcKey::Char(8), kEnter = PcKey::Char(13), kEsc = PcKey::Char(27),
            kCtrlD = PcKey::Char(4), kCtrlS = PcKey::Char(19), kCtrlX = PcKey::Char(24),
            kCtrlE = PcKey::Char(5);

// A negative count gives an empty string, so Padded returns a text longer than width unchanged.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }
// A value as the editor holds it: padded with blanks to the width.
std::string Padded(const std::string& text, int width) { return text + Blanks(width - static_cast<int>(text.size())); }

// Exactly forty characters, filling a 40-column field with no blank left.
const std::string kFull40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

// One table row: a start, keys pressed from field 0, column 0, and the field, column, value and
// insert flag expected afterwards; every row must also end with no ending.
struct KeyCase {
  const char* name;
  FieldEditor::Values start;
  std::vector<PcKey> keys;
  int field;              // expected current field (0-based)
  int column;             // expected cursor column (0-based)
  std::string value;      // expected value of the current field
  bool insert = false;
};

// Only the given field is set; the others keep the value Values starts them with, which the cases
// show as blank.
FieldEditor::Values WithField(int field, std::string value) {
  FieldEditor::Values values;
  values[field] = std::move(value);
  return values;
}

TEST(FieldEditorTest, KeysMoveTheCursorAndChangeTheCurrentField) {
  // The expected values fix the widths: fields 0 and 1 hold 40 characters, 2 and 3 hold 20, 4 and
  // 5 hold 3. A loaded value is padded to its width ("HELLO" plus 35 blanks) or cut to it ("12345"
  // in field 4 becomes "123"). Inserting pushes the last column's character out, so 'x' at column
  // 0 of kFull40 drops the final 'd'; on the last column typing replaces in place and the cursor
  // stays put.
  const KeyCase cases[] = {
      {"overwrite replaces and moves right", WithField(0, "HELLO"), {Ch('J')}, 0, 1,
       Padded("JELLO", 40)},
      {"insert at the first column of a full field drops its last character",
       WithField(1, kFull40), {kDown, kIns, Ch('x')}, 1, 1,
       "xABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc", true},
      {"typing on the last column stays there", WithField(4, "123"),
       {kDown, kDown, kDown, kDown, kCtrlEnd, Ch('9')}, 4, 2, "129"},
      {"insert on the last column replaces the last character", WithField(4, "123"),
       {kDown, kDown, kDown, kDown, kIns, kCtrlEnd, Ch('9')}, 4, 2, "129", true},
      {"backspace at the first column does nothing", WithField(0, "HELLO"), {kBackspace}, 0, 0,
       Padded("HELLO", 40)},
      {"backspace removes the character left of the cursor", WithField(0, "HELLO"),
       {kRight, kRight, kBackspace}, 0, 1, Padded("HLLO", 40)},
      {"del pulls the rest left and keeps the cursor", WithField(0, "HELLO"), {kRight, kDel},
       0, 1, Padded("HLLO", 40)},
      {"home on a blank field goes to the first column", WithField(0, ""), {kCtrlEnd, kHome}, 0,
       0, Blanks(40)},
      {"home goes to the first non-blank character", WithField(0, "   ABC"), {kHome}, 0, 3,
       Padded("   ABC", 40)},
      {"end goes just after the last non-blank character", WithField(0, "HELLO"), {kEnd}, 0, 5,
       Padded("HELLO", 40)},
      {"end on a blank field goes to the last column", WithField(2, ""), {kDown, kDown, kEnd}, 2,
       19, Blanks(20)},
      {"end on a full field stops at the last column", WithField(1, kFull40), {kDown, kEnd}, 1,
       39, kFull40},
      {"ctrl-end and ctrl-home", WithField(0, "HELLO"), {kCtrlEnd}, 0, 39, Padded("HELLO", 40)},
      {"ctrl-home goes to the first column", WithField(0, "   ABC"), {kEnd, kCtrlHome}, 0, 0,
       Padded("   ABC", 40)},
      {"right stops at the last column", WithField(5, "7"),
       {kPgDn, kRight, kRight, kRight, kRight}, 5, 2, "7  "},
      {"left stops at the first column", WithField(0, "AB"), {kRight, kLeft, kLeft}, 0, 0,
       Padded("AB", 40)},
      {"ctrl-d and ctrl-s are right and left", WithField(0, "AB"), {kCtrlD, kCtrlD, kCtrlS}, 0,
       1, Padded("AB", 40)},
      {"down goes to the next field at its first column", WithField(1, "XY"),
       {kRight, kDown}, 1, 0, Padded("XY", 40)},
      {"ctrl-x is down", WithField(1, "XY"), {kCtrlX}, 1, 0, Padded("XY", 40)},
      {"down on the last field keeps it and goes to the first column", WithField(5, "ABC"),
       {kPgDn, kEnd, kDown}, 5, 0, "ABC"},
      {"up goes to the previous field", WithField(0, "AB"), {kDown, kDown, kRight, kUp}, 1, 0,
       Blanks(40)},
      {"ctrl-e is up", WithField(0, "AB"), {kDown, kCtrlE}, 0, 0, Padded("AB", 40)},
      {"up on the first field keeps it", WithField(0, "AB"), {kRight, kUp}, 0, 0,
       Padded("AB", 40)},
      {"enter on a field before the last is down", WithField(1, "XY"), {kRight, kEnter}, 1, 0,
       Padded("XY", 40)},
      {"pgdn and pgup", WithField(0, "AB"), {kPgDn, kRight, kPgUp}, 0, 0, Padded("AB", 40)},
      {"ins twice is overwrite again", WithField(0, "AB"), {kIns, kIns, Ch('Z')}, 0, 1,
       Padded("ZB", 40)},
      {"ctrl-f3 blanks the field and goes to the first column", WithField(0, "HELLO"),
       {kEnd, kCtrlF3}, 0, 0, Blanks(40)},
      {"a letter in the plays-per-day field changes nothing", WithField(4, "5"),
       {kDown, kDown, kDown, kDown, Ch('a')}, 4, 0, "5  "},
      {"digits and the blank go into the plays-per-day field", WithField(4, "123"),
       {kDown, kDown, kDown, kDown, Ch('7'), Ch(' ')}, 4, 2, "7 3"},
      {"the minimum-plays field takes letters", WithField(5, ""), {kPgDn, Ch('a')}, 5, 1, "a  "},
      {"other keys are ignored", WithField(0, "AB"),
       {Ext(scan::kF1), PcKey::Char(1), PcKey::Char(130), PcKey::Char(127), Ext(scan::kAltX)},
       0, 0, Padded("AB", 40)},
      {"a longer value read from the file is cut to the field", WithField(4, "12345"),
       {kDown, kDown, kDown, kDown}, 4, 0, "123"},
  };
  // Each case starts from a fresh editor, so no row's keys carry into the next.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEditor editor(c.start);
    for (PcKey key : c.keys) editor.Press(key);
    EXPECT_EQ(editor.field(), c.field);
    EXPECT_EQ(editor.column(), c.column);
    // values() is indexed by field(), so each row checks the field its keys ended on, not always
    // field 0.
    EXPECT_EQ(editor.values()[editor.field()], c.value);
    EXPECT_EQ(editor.insert(), c.insert);
    EXPECT_EQ(editor.ending(), Ending::kNone);
  }
}

TEST(FieldEditorTest, ReactionsTellTheScreenWhatToDo) {
  // Typing 'Q' in field 0 changes it and asks for field 0 to be redrawn without a beep, while a
  // pure cursor move such as Right asks for no redraw.
  FieldEditor editor(WithField(4, "5"));
  Reaction typed = editor.Press(Ch('Q'));
  EXPECT_FALSE(typed.beep);
  EXPECT_EQ(typed.redrawField, 0);
  EXPECT_FALSE(editor.Press(kRight).redrawField.has_value());
  // Four Downs make field 4 current; 'x' is refused there with a beep and no redraw, while Del and
  // Ctrl-F5 each report field 4 as changed.
  for (int i = 0; i < 4; ++i) editor.Press(kDown);
  Reaction refused = editor.Press(Ch('x'));
  EXPECT_TRUE(refused.beep);
  EXPECT_FALSE(refused.redrawField.has_value());
  EXPECT_EQ(editor.Press(kDel).redrawField, 4);
  EXPECT_EQ(editor.Press(kCtrlF5).redrawField, 4);
}

TEST(FieldEditorTest, CopiedNameIsPastedWholeIntoTheThreeColumnField) {
  // Ctrl-F4 copies field 1 whole, padding included; Ctrl-F5 in field 4 stores all 40 characters
  // although Shown(4) gives only its three columns, "MY ".
  FieldEditor editor(WithField(1, "MY BBS"));
  editor.Press(kDown);
  editor.Press(kCtrlF4);
  EXPECT_EQ(editor.clipboard(), Padded("MY BBS", 40));
  for (int i = 0; i < 3; ++i) editor.Press(kDown);
  editor.Press(kCtrlF5);
  EXPECT_EQ(editor.field(), 4);
  EXPECT_EQ(editor.Shown(4), "MY ");
  EXPECT_EQ(editor.values()[4], Padded("MY BBS", 40));

  // The copy takes the Ctrl-F10 ending so the same state can also be ended with ESC: trimmed gives
  // "MY BBS", while padded keeps all 40 characters, since padding never shortens a value longer
  // than the width of 3.
  FieldEditor trimmedEnd = editor;
  trimmedEnd.Press(kCtrlF10);
  EXPECT_EQ(trimmedEnd.values()[4], "MY BBS");
  editor.Press(kEsc);
  EXPECT_EQ(editor.values()[4], Padded("MY BBS", 40));
}

TEST(FieldEditorTest, PasteBeforeAnyCopyEmptiesTheField) {
  // Before any Ctrl-F4 the clipboard is empty, so pasting blanks field 0: it shows 40 blanks,
  // trims to "" and stays 40 blanks under ESC.
  FieldEditor editor(WithField(0, "HELLO"));
  EXPECT_EQ(editor.Press(kCtrlF5).redrawField, 0);
  EXPECT_EQ(editor.Shown(0), Blanks(40));
  FieldEditor trimmedEnd = editor;
  trimmedEnd.Press(kCtrlF10);
  EXPECT_EQ(trimmedEnd.values()[0], "");
  editor.Press(kEsc);
  EXPECT_EQ(editor.values()[0], Blanks(40));
}

TEST(FieldEditorTest, TypingIntoAnEmptiedFieldFillsItAgain) {
  FieldEditor editor(WithField(0, "HELLO"));
  // Typing 'A' after the paste emptied the value gives 'A' padded back to the full 40.
  editor.Press(kCtrlF5);
  editor.Press(Ch('A'));
  EXPECT_EQ(editor.values()[0], Padded("A", 40));
}

TEST(FieldEditorTest, EscInTheSysopLastNameFieldOnlyBeeps) {
  FieldEditor editor(WithField(3, "SMITH"));
  // Three Downs reach field 3, where ESC only beeps and the ending stays kNone; one more Down to
  // field 4, and ESC there ends padded, leaving field 3 at its width of 20.
  for (int i = 0; i < 3; ++i) editor.Press(kDown);
  Reaction refused = editor.Press(kEsc);
  EXPECT_TRUE(refused.beep);
  EXPECT_EQ(refused.ending, Ending::kNone);
  EXPECT_EQ(editor.ending(), Ending::kNone);
  editor.Press(kDown);
  Reaction ended = editor.Press(kEsc);
  EXPECT_FALSE(ended.beep);
  EXPECT_EQ(ended.ending, Ending::kPadded);
  EXPECT_EQ(editor.values()[3], Padded("SMITH", 20));
}

struct EndingCase {
  const char* name;
  std::vector<PcKey> keys;
  Ending ending;
  FieldEditor::Values values;
};

TEST(FieldEditorTest, EndingTrimsOrKeepsThePadding) {
  // Ctrl-F10 from any field, and Enter on the last field, trim trailing blanks but keep inner ones
  // ("My  BBS " becomes "My  BBS"); ESC pads every value to its width, e.g. "" in field 2 to 20
  // blanks and "10" to "10 ".
  const FieldEditor::Values start = {"C:\\BBS\\DOOR.SYS", "My  BBS ", "", "Doe", "5", "10"};
  const EndingCase cases[] = {
      {"ctrl-f10 from the first field", {kCtrlF10}, Ending::kTrimmed,
       {"C:\\BBS\\DOOR.SYS", "My  BBS", "", "Doe", "5", "10"}},
      {"enter on the last field", {kPgDn, kEnter}, Ending::kTrimmed,
       {"C:\\BBS\\DOOR.SYS", "My  BBS", "", "Doe", "5", "10"}},
      {"esc", {kEsc}, Ending::kPadded,
       {Padded("C:\\BBS\\DOOR.SYS", 40), Padded("My  BBS", 40), Blanks(20), Padded("Doe", 20),
        "5  ", "10 "}},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEditor editor(start);
    Reaction last;
    // last keeps the reaction to the final key, which must carry the same ending the editor then
    // reports.
    for (PcKey key : c.keys) last = editor.Press(key);
    EXPECT_EQ(last.ending, c.ending);
    EXPECT_EQ(editor.ending(), c.ending);
    EXPECT_EQ(editor.values(), c.values);
  }
}

TEST(FieldEditorTest, KeysAfterTheEndChangeNothing) {
  // Once Ctrl-F10 has ended the editing, a further 'Z' asks for no redraw and the trimmed "AB"
  // stays.
  FieldEditor editor(WithField(0, "AB"));
  editor.Press(kCtrlF10);
  Reaction after = editor.Press(Ch('Z'));
  EXPECT_FALSE(after.redrawField.has_value());
  EXPECT_EQ(editor.values()[0], "AB");
}

TEST(FieldEditorTest, FinishValueTable) {
  // With kTrimmed a NUL counts as a blank, so "A\0B  " gives "A B" and "\0\0 " gives "", while
  // leading blanks stay; kPadded only adds blanks up to width and never cuts, so a 17-character
  // value at width 3 stays whole.
  struct Case {
    std::string value;
    int width;
    Ending ending;
    std::string expected;
  } const cases[] = {
      {std::string("A\0B  ", 5), 5, Ending::kTrimmed, "A B"},
      {std::string("\0\0 ", 3), 3, Ending::kTrimmed, ""},
      {"  lead", 12, Ending::kTrimmed, "  lead"},
      {"12", 12, Ending::kPadded, "12" + Blanks(10)},
      {"", 3, Ending::kPadded, "   "},
      {"longer than three", 3, Ending::kPadded, "longer than three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FinishValue(c.value, c.width, c.ending), c.expected);
  }
}

}  // namespace
}  // namespace configeditor
