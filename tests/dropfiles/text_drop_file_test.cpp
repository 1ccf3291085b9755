// Text drop files as careless boards write them: a Ctrl-Z inside a line, a
// Ctrl-Z after the last one, lines ended by a lone CR, values wrapped in
// blanks, files that end before the lines the door writes back into. What
// the door did not change goes back byte for byte; a file it could not read
// whole is not read at all.
#include "dropfiles/text_drop_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "dropfiles/write_back.h"
#include "platform/error.h"
#include "support/drop_file_fixture.h"
#include "support/text_drop_files.h"

namespace {

using dropfiles::DropFileLines;
using dropfiles::DropFileRewrite;
using dropfiles::DropFileType;

TEST(DropFileLinesTest, CtrlZEndsTheFileOnlyAsItsLastBytes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    std::string endOfFileMarks;
  };
  const Case cases[] = {
      {"inside a name", std::string("Ada\x1A" "Lovelace\r\n30\r\n"),
       {std::string("Ada\x1A" "Lovelace"), "30"}, ""},
      {"at the end of a line", std::string("Ada\x1A\r\n30\r\n"), {std::string("Ada\x1A"), "30"},
       ""},
      {"after the last line end", std::string("Ada\r\n30\r\n\x1A"), {"Ada", "30"}, "\x1A"},
      {"a run of them after a last line without end", std::string("Ada\r\n30\x1A\x1A"),
       {"Ada", "30"}, "\x1A\x1A"},
      {"nothing but one", std::string("\x1A"), {}, "\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DropFileLines lines = DropFileLines::FromText(c.text);
    EXPECT_EQ(lines.lines(), c.lines);
    EXPECT_EQ(lines.EndOfFileMarks(), c.endOfFileMarks);
  }
}

TEST(DropFileLinesTest, ValuesStrippedAndLinesKeptAsWritten) {
  const DropFileLines lines = DropFileLines::FromText("  Ada  \r   \n30\r");
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"Ada", "", "30"}));
  EXPECT_EQ(lines.RawLine(1), "  Ada  ");
  EXPECT_EQ(lines.RawLine(2), "   ");
  EXPECT_EQ(lines.LineEnd(1), "\r");
  EXPECT_EQ(lines.LineEnd(2), "\n");
  EXPECT_EQ(lines.LineEnd(3), "\r");
}

// One change (or none) to a board's bytes, and the bytes that go back.
TEST(DropFileRewriteTest, WhatTheDoorDidNotChangeGoesBackByteForByte) {
  struct Case {
    const char* what;
    std::string board;
    int minimum;
    int line;  // the line set to 31; 0 for none
    std::string written;
  };
  const Case cases[] = {
      {"lone CR line ends", "Ada\r30\r60\r", 3, 0, "Ada\r30\r60\r"},
      {"lone CR line ends, one value changed", "Ada\r30\r60\r", 3, 2, "Ada\r31\r60\r"},
      {"a name of blanks", "   \r\n30\r\n", 2, 0, "   \r\n30\r\n"},
      {"blanks around a value that stays", "Ada\r\n 30 \r\n", 2, 0, "Ada\r\n 30 \r\n"},
      {"a Ctrl-Z after the last line", "Ada\r\n30\r\n\x1A", 2, 2, "Ada\r\n31\r\n\x1A"},
      {"a Ctrl-Z inside a line", "Ada\x1A\r\n30\r\n", 2, 2, "Ada\x1A\r\n31\r\n"},
      {"each line its own end", "Ada\n30\r\n60\r", 3, 2, "Ada\n31\r\n60\r"},
      {"no end after the last line", "Ada\n30", 2, 2, "Ada\n31"},
      {"lines the format adds end as the board's", "Ada\r30\r", 4, 0, "Ada\r30\r\r\r"},
      {"added after a last line without end", "Ada\n30", 4, 0, "Ada\n30\n\n\n"},
      {"added before the Ctrl-Z", "Ada\r\n30\r\n\x1A", 3, 3, "Ada\r\n30\r\n31\r\n\x1A"},
      {"added after a lone CR, in a file of LFs", "Ada\n30\r", 4, 0, "Ada\n30\r\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DropFileLines asRead = DropFileLines::FromText(c.board);
    DropFileRewrite out(asRead, c.minimum);
    if (c.line != 0) out.Int32(c.line, 31);
    EXPECT_EQ(out.Bytes(), c.written);
  }
}

TEST(DropFileRewriteTest, ATextThatReadsTheSameKeepsTheBoardsSpelling) {
  const DropFileLines asRead = DropFileLines::FromText(" GR \r\n01/01/99\r\n");
  DropFileRewrite out(asRead, 2);
  out.Text(1, "GR");
  out.Text(2, "01-01-99");
  EXPECT_EQ(out.Bytes(), " GR \r\n01-01-99\r\n");
}

// Each kind of text drop file with the lines the door needs, and the line
// the door needs last: every line up to the last one it writes back into.
struct Kind {
  const char* name;
  DropFileType type;
  const char* fileName;
  int linesNeeded;
  int location;
};

const Kind kKinds[] = {
    {"DoorSys", DropFileType::kDoorSys, "DOOR.SYS", 20, 30},
    {"Door32Sys", DropFileType::kDoor32Sys, "DOOR32.SYS", 9, 32},
    {"CallInfo", DropFileType::kCallInfo, "CALLINFO.BBS", 9, 20},
    {"Dorinfo", DropFileType::kDorinfo, "DORINFO1.DEF", 12, 40},
    {"SfDoors", DropFileType::kSfDoors, "SFDOORS.DAT", 11, 120},
    {"UserInfo", DropFileType::kUserInfo, "USERINFO.DAT", 8, 75},
    {"TriBbs", DropFileType::kTriBbs, "TRIBBS.SYS", 7, 73},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class TextDropFileKinds : public testsupport::DropFileFixture,
                          public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    // USERINFO.DAT comes with the board's DOOR.SYS beside it.
    dir.Write("DOOR.SYS", FileBytes(std::string(QL_DROPFILE_SAMPLES) +
                                    "/DOOR.SYS/mg-advent-lowercase-crlf-yyyy.sys"));
  }
  // The error number of reading a file of `count` lines; 0 for none.
  int ReadErrorCode(int count) {
    std::string bytes;
    for (int line = 1; line <= count; ++line) bytes += "COM1\r\n";
    PutDropFile(GetParam().fileName, bytes);
    session = {};
    session.DropFilePath = dir.File(GetParam().fileName);
    try {
      dropfiles::ReadDropFile(GetParam().type, session, Context());
    } catch (const platform::RuntimeError& error) {
      location = error.location();
      return error.code();
    }
    return 0;
  }
  int location = 0;
};

TEST_P(TextDropFileKinds, AFileShortOfTheLinesTheDoorWritesBackIntoIsNotRead) {
  const Kind& kind = GetParam();
  for (const int count : {0, 3, kind.linesNeeded - 1}) {
    SCOPED_TRACE(count);
    notices = 0;
    EXPECT_EQ(ReadErrorCode(count), platform::errc::kInputPastEnd);
    EXPECT_EQ(location, kind.location);
    EXPECT_EQ(notices, 1) << "the sysop is told on the console";
  }
  // With every line it needs, whatever else the values say, the file is read
  // whole.
  EXPECT_NE(ReadErrorCode(kind.linesNeeded), platform::errc::kInputPastEnd);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextDropFileKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param.name);
                         });

// A real file of each kind as a careless board might leave it: every line
// ended by a lone CR, the caller's name a row of blanks, a Ctrl-Z after the
// last line. Read and written back with nothing changed, it comes back byte
// for byte.
struct Careless {
  const char* name;
  DropFileType type;
  const char* fileName;
  const char* sample;  // under the source tree
  int nameLine;
  int minutesUsedLine;  // the line that holds the minutes used; 0 for none
};

const Careless kCareless[] = {
    {"DoorSys", DropFileType::kDoorSys, "DOOR.SYS",
     "tests/data/dropfiles/DOOR.SYS/mg-advent-lowercase-crlf-yyyy.sys", 10, 0},
    {"Door32Sys", DropFileType::kDoor32Sys, "DOOR32.SYS",
     "tests/data/dropfiles/DOOR32.SYS/ec2game-talisman.sys", 6, 0},
    {"CallInfo", DropFileType::kCallInfo, "CALLINFO.BBS",
     "tests/data/dropfiles/CALLINFO.BBS/DOCEXAMPLE-wildcat-synchronet-wiki-36line.bbs", 1, 9},
    {"Dorinfo", DropFileType::kDorinfo, "DORINFO1.DEF",
     "tests/data/dropfiles/DORINFO1.DEF/jezebel.def", 7, 0},
    {"SfDoors", DropFileType::kSfDoors, "SFDOORS.DAT", "fuzz/seeds/sfdoors/john.dat", 2, 0},
    {"UserInfo", DropFileType::kUserInfo, "USERINFO.DAT",
     "tests/data/dropfiles/USERINFO.DAT/DOCEXAMPLE-uparm11-18line.dat", 1, 0},
    {"TriBbs", DropFileType::kTriBbs, "TRIBBS.SYS",
     "tests/data/dropfiles/TRIBBS.SYS/DOCEXAMPLE-swag-jsdoor-18line.sys", 2, 0},
};

void PrintTo(const Careless& c, std::ostream* out) { *out << c.name; }

class CarelessBoards : public testsupport::DropFileFixture,
                       public ::testing::WithParamInterface<Careless> {};

TEST_P(CarelessBoards, AFileTheDoorDidNotChangeGoesBackByteForByte) {
  const Careless& c = GetParam();
  dir.Write("DOOR.SYS", FileBytes(std::string(QL_DROPFILE_SAMPLES) +
                                  "/DOOR.SYS/mg-advent-lowercase-crlf-yyyy.sys"));
  std::vector<std::string> lines =
      testsupport::LinesOfAnyEnds(FileBytes(std::string(QL_SOURCE_DIR) + "/" + c.sample));
  lines.at(static_cast<std::size_t>(c.nameLine - 1)) = "   ";
  std::string board;
  for (const std::string& line : lines) board += line + "\r";
  board += "\x1A";
  PutDropFile(c.fileName, board);
  dropfiles::ReadDropFile(c.type, session, Context());
  EXPECT_EQ(session.DropFileAsRead.Count(), static_cast<int>(lines.size()));
  testsupport::StartDoorClock(session, clock.Now());
  if (c.minutesUsedLine != 0) {
    session.MinutesUsed = dropfiles::Int16Of(session.DropFileAsRead.Line(c.minutesUsedLine));
  }
  ASSERT_EQ(dropfiles::WriteBackDropFile(session, clock.Now()),
            dropfiles::WriteBackResult::kWritten);
  EXPECT_EQ(dir.Read(c.fileName), board);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CarelessBoards, ::testing::ValuesIn(kCareless),
                         [](const ::testing::TestParamInfo<Careless>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
