/*
 * Keeps the six form values together with the current field, the cursor column, insert mode, a
 * one-value clipboard and the ending. Press sorts each key into an extended key, a printable
 * character or a control key and returns a Reaction that tells the caller to beep, redraw one
 * field or finish. While editing, every value is held at its field's width; only a pasted value
 * can differ, and it is refitted when it is shown or changed. Finish trims or pads all values at
 * once, and after that Press ignores keys.
 */
#include "config-editor/field_editor.h"

#include <algorithm>

namespace configeditor {

namespace {

// Control keys are the letter's place in the alphabet: D is 4, E 5, S 19, X 24.
constexpr std::uint8_t kCtrlD = 4, kCtrlE = 5, kCtrlS = 19, kCtrlX = 24;

bool IsPrintable(std::uint8_t ch) { return ch >= 32 && ch <= 126; }

bool Accepted(Accepts accepts, std::uint8_t ch) {
  // Numeric fields accept only digits and a blank; a letter typed there beeps and changes nothing.
  if (accepts == Accepts::kDigitsAndBlank) return ch == ' ' || (ch >= '0' && ch <= '9');
  return IsPrintable(ch);
}

// A NUL shows as a blank and ends up as one, so it counts as blank.
bool IsBlank(char ch) { return ch == ' ' || ch == '\0'; }

Reaction Redraw(int field) {
  Reaction reaction;
  reaction.redrawField = field;
  return reaction;
}

Reaction Beep() {
  Reaction reaction;
  reaction.beep = true;
  return reaction;
}

Reaction Ended(Ending ending) {
  Reaction reaction;
  reaction.ending = ending;
  return reaction;
}

}  // namespace

std::string FitToWidth(std::string_view value, int width) {
  // The value is cut, then padded with blanks: "abcdef" at width 4 gives "abcd", and "ab" gives
  // "ab  ".
  std::string fitted(value.substr(0, static_cast<std::size_t>(width)));
  fitted.resize(static_cast<std::size_t>(width), ' ');
  return fitted;
}

std::string FinishValue(std::string_view value, int width, Ending ending) {
  std::string finished(value);
  if (ending == Ending::kPadded) {
    // A padded ending keeps a longer value whole and pads only a shorter one.
    if (finished.size() < static_cast<std::size_t>(width)) finished.resize(width, ' ');
    return finished;
  }
  std::replace(finished.begin(), finished.end(), '\0', ' ');
  // An all-blank value makes find_last_not_of return npos, and npos + 1 wraps to 0, so the whole
  // value is erased and the result is empty.
  finished.erase(finished.find_last_not_of(' ') + 1);
  return finished;
}

FieldEditor::FieldEditor(const Values& values) {
  // Fitting at the start keeps every column from 0 to LastColumn inside the value.
  for (int i = 0; i < kFieldCount; ++i) values_[i] = FitToWidth(values[i], kFields[i].width);
}

std::string FieldEditor::Shown(int field) const {
  return FitToWidth(values_[field], kFields[field].width);
}

// A value pasted from the clipboard may be shorter or longer than its field;
// a key that changes characters works on what the field shows.
std::string& FieldEditor::EditableValue() {
  if (Value().size() != static_cast<std::size_t>(Width())) Value() = FitToWidth(Value(), Width());
  return Value();
}

Reaction FieldEditor::Press(platform::PcKey key) {
  // Once an ending is set, a key gives an empty Reaction and changes nothing.
  if (ending_ != Ending::kNone) return {};
  if (key.extended()) return PressExtended(key.scan);
  if (IsPrintable(key.ch)) return TypeCharacter(key.ch);
  return PressControl(key.ch);
}

Reaction FieldEditor::TypeCharacter(std::uint8_t ch) {
  if (!Accepted(kFields[field_].accepts, ch)) return Beep();
  std::string& value = EditableValue();
  if (insert_) {
    // Insert mode shifts the rest right and drops the last character to keep the width: "ab  "
    // with 'x' at column 0 becomes "xab ".
    value.insert(value.begin() + column_, static_cast<char>(ch));
    value.pop_back();
  } else {
    value[column_] = static_cast<char>(ch);
  }
  // At the last column the cursor stays put, so the next character replaces or pushes in at that
  // same place.
  if (column_ < LastColumn()) ++column_;
  return Redraw(field_);
}

Reaction FieldEditor::PressControl(std::uint8_t ch) {
  switch (ch) {
    case kCtrlD: return MoveRight();
    case kCtrlS: return MoveLeft();
    case kCtrlX: return NextField();
    case kCtrlE: return PreviousField();
    case platform::kBackspace: return Backspace();
    case platform::kEnter: return EnterKey();
    case platform::kEscape: return EscapeKey();
    // Any other control key is ignored without a beep.
    default: return {};
  }
}

Reaction FieldEditor::PressExtended(std::uint8_t scan) {
  namespace s = platform::scan;
  switch (scan) {
    case s::kRight: return MoveRight();
    case s::kLeft: return MoveLeft();
    case s::kDel: return DeleteAtCursor();
    case s::kHome: return Home();
    case s::kCtrlHome: return CtrlHome();
    case s::kEnd: return End();
    case s::kCtrlEnd: return CtrlEnd();
    case s::kDown: return NextField();
    case s::kUp: return PreviousField();
    case s::kPgUp: return FirstField();
    case s::kPgDn: return LastField();
    case s::kIns: return ToggleInsert();
    case s::kCtrlF3: return BlankField();
    case s::kCtrlF4: return CopyField();
    case s::kCtrlF5: return PasteField();
    case s::kCtrlF10: return Finish(Ending::kTrimmed);
    default: return {};
  }
}

Reaction FieldEditor::MoveRight() {
  column_ = std::min(column_ + 1, LastColumn());
  return {};
}

Reaction FieldEditor::MoveLeft() {
  column_ = std::max(column_ - 1, 0);
  return {};
}

Reaction FieldEditor::Backspace() {
  // Backspace at column 0 does nothing; elsewhere it moves left and deletes the character there.
  if (column_ == 0) return {};
  --column_;
  return DeleteAtCursor();
}

Reaction FieldEditor::DeleteAtCursor() {
  std::string& value = EditableValue();
  value.erase(value.begin() + column_);
  // Deleting shifts the rest left and adds a blank at the end, so "abc " with the cursor at 1
  // becomes "ac  ".
  value.push_back(' ');
  return Redraw(field_);
}

Reaction FieldEditor::Home() {
  const std::string shown = Shown(field_);
  const auto first = std::find_if_not(shown.begin(), shown.end(), IsBlank);
  // Home goes to the first non-blank character, so "  ab" gives column 2; a blank field gives
  // column 0.
  column_ = first == shown.end() ? 0 : static_cast<int>(first - shown.begin());
  return {};
}

Reaction FieldEditor::CtrlHome() {
  column_ = 0;
  return {};
}

Reaction FieldEditor::End() {
  const std::string shown = Shown(field_);
  const auto last = std::find_if_not(shown.rbegin(), shown.rend(), IsBlank);
  if (last == shown.rend()) {
    column_ = LastColumn();
  } else {
    // End goes just past the last non-blank character, capped at the last column: "ab  " gives 2,
    // "abcd" gives 3, and a blank field gives the last column.
    column_ = std::min(static_cast<int>(shown.rend() - last), LastColumn());
  }
  return {};
}

Reaction FieldEditor::CtrlEnd() {
  column_ = LastColumn();
  return {};
}

// Field movement stops at the first and last field, and every jump puts the cursor back at column
// 0.
Reaction FieldEditor::NextField() { return GoToField(std::min(field_ + 1, kFieldCount - 1)); }

Reaction FieldEditor::EnterKey() {
  // ENTER moves down except on the last field, where it ends editing trimmed.
  if (field_ == kFieldCount - 1) return Finish(Ending::kTrimmed);
  return NextField();
}

Reaction FieldEditor::PreviousField() { return GoToField(std::max(field_ - 1, 0)); }

Reaction FieldEditor::FirstField() { return GoToField(0); }

Reaction FieldEditor::LastField() { return GoToField(kFieldCount - 1); }

Reaction FieldEditor::GoToField(int field) {
  field_ = field;
  column_ = 0;
  return {};
}

Reaction FieldEditor::ToggleInsert() {
  insert_ = !insert_;
  return {};
}

Reaction FieldEditor::BlankField() {
  Value() = std::string(static_cast<std::size_t>(Width()), ' ');
  column_ = 0;
  return Redraw(field_);
}

Reaction FieldEditor::CopyField() {
  // The stored value is copied as it is, so a pasted value that did not fit its field is copied
  // unchanged.
  clipboard_ = Value();
  return {};
}

Reaction FieldEditor::PasteField() {
  // The pasted value keeps its own length; Shown fits it for drawing, and EditableValue fits it
  // before the next change.
  Value() = clipboard_;
  return Redraw(field_);
}

Reaction FieldEditor::EscapeKey() {
  // On kEscapeBeepField, ESC only beeps and editing goes on.
  if (field_ == kEscapeBeepField) return Beep();
  return Finish(Ending::kPadded);
}

Reaction FieldEditor::Finish(Ending ending) {
  ending_ = ending;
  // Every field is finished with the same ending, not only the current one.
  for (int i = 0; i < kFieldCount; ++i) values_[i] = FinishValue(values_[i], kFields[i].width, ending);
  return Ended(ending);
}

}  // namespace configeditor
