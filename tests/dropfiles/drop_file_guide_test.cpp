// The guide points the sysop at the lines the readers really take: a file
// whose every line says its own number, read by the real reader, gives the
// name, the handle, the minutes and the ANSI flag of the lines the guide
// names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace {

using dropfiles::DropFileType;

class FixedClock : public platform::Clock {
 public:
  platform::LocalTime Now() const override { return {2024, 3, 14, 12, 0, 0}; }
};

struct GuideCase {
  DropFileType type;
  const char* fileName;
  int lines;          // as many as the board writes
  const char* yes;    // the ANSI line's value for an ANSI terminal, and for none
  const char* no;
};

// Line n reads "Line n", but the minutes (47) and the ANSI flag.
std::string NumberedFile(const dropfiles::DropFileGuide& guide, const GuideCase& c, bool ansi) {
  std::string text;
  for (int n = 1; n <= c.lines; ++n) {
    std::string line = "Line " + std::to_string(n);
    if (n == guide.minutesLeft.line) line = "47";
    if (n == guide.ansi.line) line = ansi ? c.yes : c.no;
    text += line + "\r\n";
  }
  return text;
}

dropfiles::DoorSession Read(const testsupport::TempDir& dir, const GuideCase& c) {
  FixedClock clock;
  dropfiles::DoorSession session;
  session.DropFilePath = dir.File(c.fileName);
  dropfiles::ReadDropFile(c.type, session, {.clock = clock});
  return session;
}

TEST(DropFileGuide, NamesTheLinesTheReadersTake) {
  const GuideCase cases[] = {
      {DropFileType::kDoorSys, "DOOR.SYS", 52, "", ""},
      {DropFileType::kCallInfo, "CALLINFO.BBS", 36, "", ""},
      {DropFileType::kSfDoors, "SFDOORS.DAT", 33, "TRUE", "FALSE"},
      {DropFileType::kUserInfo, "USERINFO.DAT", 19, "", ""},
      {DropFileType::kTriBbs, "TRIBBS.SYS", 20, "Y", "N"},
      {DropFileType::kDoor32Sys, "DOOR32.SYS", 11, "1", "0"},
  };
  for (const GuideCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    ASSERT_NE(dropfiles::KindOf(c.type), nullptr);
    const dropfiles::DropFileGuide* guide = &dropfiles::KindOf(c.type)->guide;
    ASSERT_NE(guide->name.line, 0);
    ASSERT_NE(guide->minutesLeft.line, 0);
    testsupport::TempDir dir;
    // USERINFO.DAT comes with the board's DOOR.SYS beside it.
    dir.Write("DOOR.SYS", "COM1:" + std::string(52, '\n'));
    for (const bool ansi : {true, false}) {
      dir.Write(c.fileName, NumberedFile(*guide, c, ansi));
      const dropfiles::DoorSession s = Read(dir, c);
      EXPECT_EQ(s.UserName, "Line " + std::to_string(guide->name.line));
      if (guide->handle.Carried()) {
        EXPECT_EQ(s.UserAlias, "Line " + std::to_string(guide->handle.line));
      } else {
        EXPECT_EQ(s.UserAlias, "");
      }
      EXPECT_EQ(s.TimeLeftAtEntry, 47);
      // Without an ANSI line the reader leaves the flag to the door's
      // question to the caller's terminal.
      EXPECT_EQ(s.AnsiTerminal, guide->ansi.Carried() && ansi);
    }
  }
}

TEST(DropFileGuide, KnowsEveryKindTheDoorReads) {
  for (const DropFileType type :
       {DropFileType::kPcboardSys, DropFileType::kUsersSys, DropFileType::kDoorSys,
        DropFileType::kCallInfo, DropFileType::kDorinfo, DropFileType::kSfDoors,
        DropFileType::kUserInfo, DropFileType::kGtUser, DropFileType::kTriBbs,
        DropFileType::kDoor32Sys}) {
    const dropfiles::DropFileKind* kind = dropfiles::KindOf(type);
    ASSERT_NE(kind, nullptr) << static_cast<int>(type);
    const dropfiles::DropFileGuide* guide = &kind->guide;
    EXPECT_TRUE(guide->name.Carried() && guide->minutesLeft.Carried()) << kind->name;
  }
  EXPECT_EQ(dropfiles::KindOf(DropFileType::kNone), nullptr);
}

}  // namespace
