/*
 * Extends the door fixture with a DOOR.SYS session on node 1 whose drop file lies in the test's
 * own directory. SetFlags sets the terminal flags, which default to ANSI, remote and displayed.
 */
#include "support/input_fixture.h"

#include "dropfiles/drop_file_kinds.h"

namespace testsupport {

InputFixture::InputFixture() {
  dropfiles::DoorSession& s = door.session;
  s.Node = 1;
  s.BbsName = "The Test BBS";
  s.DropFileType = dropfiles::DropFileType::kDoorSys;
  s.DropFilePath = dropFileDir.File("DOOR.SYS");
  s.LastDateOn = "03-13-24";
  s.TimesOn = 7;
  door.startUp.CommandLine = "QLEXOR.CFG";
  SetFlags(true, false, true);
}

void InputFixture::SetFlags(bool ansi, bool local, bool display) {
  door.session.AnsiTerminal = ansi;
  door.session.LocalMode = local;
  door.session.ScreenDisplay = display;
}

}  // namespace testsupport
