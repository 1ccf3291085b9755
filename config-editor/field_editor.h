// The form's field editor as a state machine without I/O: PC keys go in; the
// values, the current field, the cursor column, the insert flag and the
// clipboard come out, together with what the screen has to do about the key
// (beep, redraw a field, end of editing).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/config_layout.h"
#include "platform/keys.h"

namespace configeditor {

inline constexpr int kFieldCount = 6;

// Which typed characters a field takes.
enum class Accepts { kPrintable, kDigitsAndBlank };

struct FieldLayout {
  platform::ConfigLine line;  // the line of the configuration file it edits
  int row;                    // screen row of the field and its label
  std::string_view label;
  int width;
  Accepts accepts;
};

inline constexpr int kLabelColumn = 2;
inline constexpr int kFieldColumn = 35;

// A field of the form for a line of the file, as wide as the line's value.
constexpr FieldLayout FieldFor(platform::ConfigLine line, int row, std::string_view label,
                               Accepts accepts) {
  return {line, row, label, platform::ConfigValueWidth(line), accepts};
}

// The six fields of the form, top to bottom: every line of the file but the
// reserved line 6.
inline constexpr std::array<FieldLayout, kFieldCount> kFields = {{
    FieldFor(platform::ConfigLine::kDropFile, 3, "Path/filename of BBS file:", Accepts::kPrintable),
    FieldFor(platform::ConfigLine::kBbsName, 4, "BBS Name:", Accepts::kPrintable),
    FieldFor(platform::ConfigLine::kSysopFirstName, 5, "Sysop FIRST name:", Accepts::kPrintable),
    FieldFor(platform::ConfigLine::kSysopLastName, 6, "Sysop LAST name:", Accepts::kPrintable),
    FieldFor(platform::ConfigLine::kPlaysPerDay, 7, "Number Plays Per Day:",
             Accepts::kDigitsAndBlank),
    FieldFor(platform::ConfigLine::kMinPlays, 9, "Minimum plays for scoreboard: ",
             Accepts::kPrintable),
}};

// The field in which ESC does not end the editing (Sysop LAST name).
inline constexpr int kEscapeBeepField = 3;

// How the editing ended, which decides how the values are written.
enum class Ending {
  kNone,     // still editing
  kTrimmed,  // Enter on the last field or Ctrl-F10: trailing blanks removed
  kPadded,   // ESC: values kept blank-padded to their widths
};

// What the screen does after a key.
struct Reaction {
  bool beep = false;
  std::optional<int> redrawField;  // 0-based field whose characters changed
  Ending ending = Ending::kNone;
};

// A value made exactly `width` long: blanks added or the end cut off.
std::string FitToWidth(std::string_view value, int width);
// The end-of-editing treatment of one value: after Enter or Ctrl-F10 each
// NUL becomes a blank and trailing blanks go; after ESC it stays as it is,
// a value shorter than its width padded with blanks.
std::string FinishValue(std::string_view value, int width, Ending ending);

class FieldEditor {
 public:
  using Values = std::array<std::string, kFieldCount>;

  // Starts in the first field at its first column, insert off, clipboard
  // empty; every value fitted to its field width.
  explicit FieldEditor(const Values& values);

  Reaction Press(platform::PcKey key);

  // While editing, the values as they stand; after the end of editing, as
  // they are to be written.
  const Values& values() const { return values_; }
  int field() const { return field_; }    // 0-based
  int column() const { return column_; }  // 0-based within the field
  bool insert() const { return insert_; }
  const std::string& clipboard() const { return clipboard_; }
  Ending ending() const { return ending_; }

  // The characters a field shows: its first `width` characters, blanks
  // after a shorter value.
  std::string Shown(int field) const;

 private:
  int Width() const { return kFields[field_].width; }
  int LastColumn() const { return Width() - 1; }
  std::string& Value() { return values_[field_]; }
  std::string& EditableValue();  // the current value fitted to its width

  Reaction TypeCharacter(std::uint8_t ch);        // a printable key
  Reaction PressControl(std::uint8_t ch);         // a character key below 32
  Reaction PressExtended(std::uint8_t scan);      // NUL + scan code
  Reaction MoveRight();                           // Right arrow, Ctrl-D
  Reaction MoveLeft();                            // Left arrow, Ctrl-S
  Reaction Backspace();                           // one left, then as Del
  Reaction DeleteAtCursor();                      // Del
  Reaction Home();                                // first non-blank character
  Reaction CtrlHome();                            // first column
  Reaction End();                                 // after the last non-blank
  Reaction CtrlEnd();                             // last column
  Reaction NextField();                           // Down arrow, Ctrl-X
  Reaction EnterKey();                            // as Down; ends on the last field
  Reaction PreviousField();                       // Up arrow, Ctrl-E
  Reaction FirstField();                          // PgUp
  Reaction LastField();                           // PgDn
  Reaction ToggleInsert();                        // Ins
  Reaction BlankField();                          // Ctrl-F3
  Reaction CopyField();                           // Ctrl-F4
  Reaction PasteField();                          // Ctrl-F5
  Reaction EscapeKey();                           // ends, but beeps in field 4
  Reaction Finish(Ending ending);                 // end of editing
  Reaction GoToField(int field);                  // a field at its first column

  Values values_;
  int field_ = 0;
  int column_ = 0;
  bool insert_ = false;
  std::string clipboard_;
  Ending ending_ = Ending::kNone;
};

}  // namespace configeditor
