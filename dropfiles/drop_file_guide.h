// Where each kind of drop file carries what a sysop looks at first when a
// door is set up: the caller's name, the handle, the minutes left and the
// ANSI flag. The readers take the values; this says, in the words of the
// board's own file, where they took them from, so that the check a sysop
// runs before the first caller can point at the line to look at.
#pragma once

#include <string_view>

#include "dropfiles/door_session.h"

namespace dropfiles {

// One value's place: a line of a text drop file, or a place in words where
// the value is no one line (a record field, two lines joined). An empty
// place: the kind does not carry the value.
struct ValuePlace {
  int line = 0;                // the line of the drop file; 0 when it is no one line
  std::string_view where;      // "" for a line: "line <n>" is said
  bool Carried() const { return line != 0 || !where.empty(); }
};

struct DropFileGuide {
  DropFileType type;
  std::string_view kind;  // the file's name as the door's users know it
  ValuePlace name;
  ValuePlace handle;
  ValuePlace minutesLeft;
  // The ANSI flag; a kind without one leaves it to the door's question to
  // the caller's terminal.
  ValuePlace ansi;
};

// The guide of a kind; nullptr for kNone.
const DropFileGuide* GuideOf(DropFileType type);

}  // namespace dropfiles
