// DOOR.SYS: every line read into the session, the write-back of the values a
// session changes, and every line the door did not change given back as the
// board wrote it, for hand-made files and for files real boards wrote.
#include "dropfiles/door_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"
#include "support/temp_dir.h"
#include "support/text_drop_files.h"

namespace {

using dropfiles::DoorSession;

// 14 March 2024, 12:00:00, when the door starts.
constexpr platform::LocalTime kStart{2024, 3, 14, 12, 0, 0, 0.0};

// Builds file bytes with CR LF line ends, so a written-back file can be compared with what was
// read byte for byte.
std::string CrLf(const std::vector<std::string>& lines) { return platform::CrLfLines(lines); }

// The 52 lines of a full DOOR.SYS, as the format's own example has them.
std::vector<std::string> FullLines() {
  return {"COM1:",        "2400",         "8",           "1",           "19200",
          "Y",            "Y",            "Y",           "Y",           "Rick Greer",
          "Lewisville, Tx.", "214 221-7814", "214 221-7814", "PASSWORD", "110",
          "1456",         "03/14/88",     "7560",        "126",         "GR",
          "23",           "Y",            "1,2,3,4,5,6,7", "7",         "01/01/99",
          "1",            "Y",            "0",           "0",           "0",
          "999999",       "10/22/88",     "G:\\GAP\\MAIN", "G:\\GAP\\GEN", "Michael",
          "Stud",         "00:05",        "Y",           "N",           "Y",
          "14",           "10",           "07/07/90",    "14:32",       "07:30",
          "6",            "3",            "23456",       "76329",       "A File Sucker",
          "10",           "10283"};
}

// Each test gets a fresh temporary directory and a manual clock fixed at kStart. The counter
// notices records each call the reader makes to the drop-file notice.
class DoorSysTest : public ::testing::Test {
 protected:
  // Reads `bytes` as the board's DOOR.SYS.
  DoorSession Read(const std::string& bytes, const std::string& name = "DOOR.SYS") {
    // The file is written under `name`, but the session always points at the upper-case name.
    // Reads of "door.sys" therefore show the reader finding the file whatever its name case.
    dir.Write(name, bytes);
    DoorSession session;
    session.DropFilePath = dir.File("DOOR.SYS");
    // The door's start is noon, the same minute as kStart, so an empty or unreadable logon time
    // falls back to 720.
    session.DoorStartMinute = 12 * 60;
    dropfiles::ReadDoorSys(session, Context());
    // Running UpdateTimes with no minutes passed sets the time left and minutes used. A write-back
    // straight after a read then has current values to write.
    Spend(session, 0);
    return session;
  }
  // `minutes` minutes pass in the door.
  void Spend(DoorSession& session, int minutes) {
    platform::LocalTime now = kStart;
    // Only the minute moves. kStart is 12:00 and the tests pass at most 9, so the result stays a
    // clock time.
    now.minute += minutes;
    dropfiles::UpdateTimes(session, now);
  }
  // Writes the session back; the file the board gets.
  std::string WriteBack(DoorSession& session) {
    // The bytes are read back under the upper-case name. The test of a lower-case file therefore
    // calls WriteDoorSys and reads the file itself.
    dropfiles::WriteDoorSys(session, kStart);
    return dir.Read("DOOR.SYS");
  }
  // The lines written back, each as it stands, whatever its line end.
  std::vector<std::string> WrittenLines(DoorSession& session) {
    return testsupport::LinesOfAnyEnds(WriteBack(session));
  }
  // The environment answers an empty string for any name, so no variable of the test process
  // changes a reading.
  dropfiles::ReaderContext Context() {
    return {.clock = clock,
            .environment = [](std::string_view) { return std::string(); },
            .dropFileNotice = [this] { ++notices; }};
  }

  testsupport::TempDir dir;
  platform::ManualClock clock{kStart};
  int notices = 0;
};

// The format's example read whole. Used lines go into fields, the date comes back with dashes, and
// every other line is checked as kept, numbered from 1, in DropFileAsRead.
TEST_F(DoorSysTest, EveryLineOfAFullFile) {
  const DoorSession s = Read(CrLf(FullLines()));
  EXPECT_EQ(s.DropFileType, dropfiles::DropFileType::kDoorSys);
  EXPECT_EQ(s.ComPort, 1);
  EXPECT_EQ(s.ConnectSpeed, "2400");
  EXPECT_FALSE(s.LocalMode);
  EXPECT_EQ(s.Node, 1);
  EXPECT_TRUE(s.ScreenDisplay && s.PrinterOn && s.PageBell && s.CallerAlarm);
  EXPECT_EQ(s.UserName, "Rick Greer");
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.TimesOn, 1456);
  EXPECT_EQ(s.LastDateOn, "03-14-88");
  EXPECT_EQ(s.TimeLeftAtEntry, 126);
  EXPECT_TRUE(s.ColourAllowed);
  EXPECT_EQ(s.Uploads, 0);
  EXPECT_EQ(s.Downloads, 0);
  EXPECT_EQ(s.UserAlias, "Stud");
  EXPECT_TRUE(s.ErrorCorrecting);
  EXPECT_EQ(s.LogonTimeText, "14:32");
  EXPECT_EQ(s.LogonMinute, 872);
  // What the door does not use stays in the lines as read, for the write-back.
  const std::pair<int, const char*> kept[] = {
      {1, "COM1:"},           {2, "2400"},          {3, "8"},
      {5, "19200"},           {11, "Lewisville, Tx."}, {12, "214 221-7814"},
      {13, "214 221-7814"},   {14, "PASSWORD"},     {18, "7560"},
      {20, "GR"},             {21, "23"},           {22, "Y"},
      {23, "1,2,3,4,5,6,7"},  {24, "7"},            {25, "01/01/99"},
      {26, "1"},              {27, "Y"},            {30, "0"},
      {31, "999999"},         {32, "10/22/88"},     {33, "G:\\GAP\\MAIN"},
      {34, "G:\\GAP\\GEN"},   {35, "Michael"},      {37, "00:05"},
      {39, "N"},              {40, "Y"},            {41, "14"},
      {42, "10"},             {43, "07/07/90"},     {45, "07:30"},
      {46, "6"},              {47, "3"},            {48, "23456"},
      {49, "76329"},          {50, "A File Sucker"}, {51, "10"},
      {52, "10283"},
  };
  for (const auto& [n, text] : kept) EXPECT_EQ(s.DropFileAsRead.Line(n), text) << "line " << n;
}

// How single lines read; each case changes one line of the full file.
TEST_F(DoorSysTest, LinesReadByTheirRules) {
  // A captureless lambda converts to the plain function pointer `check`, so each row carries its
  // own assertions.
  struct Case {
    const char* name;
    int line;
    const char* text;
    void (*check)(const DoorSession&);
  };
  const Case cases[] = {
      {"BlanksAroundALineAreStripped", 10, "   Rick Greer  ",
       [](const DoorSession& s) { EXPECT_EQ(s.UserName, "Rick Greer"); }},
      {"LowerCaseYIsTrue", 7, "y", [](const DoorSession& s) { EXPECT_TRUE(s.PrinterOn); }},
      {"AnythingButYIsFalse", 8, "Yes", [](const DoorSession& s) { EXPECT_FALSE(s.PageBell); }},
      {"RipInAnyCaseAllowsColour", 20, "rip",
       [](const DoorSession& s) { EXPECT_TRUE(s.ColourAllowed); }},
      {"NgAllowsNoColour", 20, "NG", [](const DoorSession& s) { EXPECT_FALSE(s.ColourAllowed); }},
      {"DateWithSlashesByPosition", 17, "12/31/99",
       [](const DoorSession& s) { EXPECT_EQ(s.LastDateOn, "12-31-99"); }},
      {"ShortDateKeptAsWritten", 17, "3/14/88",
       [](const DoorSession& s) { EXPECT_EQ(s.LastDateOn, "3/14/88"); }},
      {"FourDigitYearKeptAsWritten", 17, "01-01-1971",
       [](const DoorSession& s) { EXPECT_EQ(s.LastDateOn, "01-01-1971"); }},
      {"ComZeroIsALocalSession", 1, "COM0:",
       [](const DoorSession& s) {
         EXPECT_EQ(s.ComPort, 0);
         EXPECT_TRUE(s.LocalMode);
         EXPECT_EQ(s.ConnectSpeed, "LOCAL");
         EXPECT_EQ(s.DropFileAsRead.Line(2), "2400");
       }},
      {"Com16IsALocalSession", 1, "COM16",
       [](const DoorSession& s) { EXPECT_EQ(s.ComPort, 0); }},
      {"PortWithoutColon", 1, "COM4", [](const DoorSession& s) { EXPECT_EQ(s.ComPort, 4); }},
      {"SixteenBitFieldHoldsItsLargestValue", 16, "32768",
       [](const DoorSession& s) { EXPECT_EQ(s.TimesOn, 32767); }},
      {"NegativeNumbers", 15, "-3", [](const DoorSession& s) { EXPECT_EQ(s.SecurityLevel, -3); }},
      {"UserRecordAbove32767KeptAsRead", 26, "40000",
       [](const DoorSession& s) { EXPECT_EQ(s.DropFileAsRead.Line(26), "40000"); }},
      {"LogonTimeWithAfternoonMark", 44, "4:59 pm",
       [](const DoorSession& s) {
         // The minute understands the afternoon mark, 16*60+59 = 1019, while the text is kept as
         // the board wrote it.
         EXPECT_EQ(s.LogonMinute, 16 * 60 + 59);
         EXPECT_EQ(s.LogonTimeText, "4:59 pm");
       }},
      {"LogonTimeBeforeNoonWithOneHourDigit", 44, "9:05AM",
       [](const DoorSession& s) { EXPECT_EQ(s.LogonMinute, 9 * 60 + 5); }},
      {"TwelveAmIsMidnight", 44, "12:10 am",
       [](const DoorSession& s) { EXPECT_EQ(s.LogonMinute, 10); }},
      {"NoTimeTakesTheStartTime", 44, "N",
       [](const DoorSession& s) {
         // N is no clock time, so the minute falls back to the door's start (noon, 720) and the
         // text stays N.
         EXPECT_EQ(s.LogonMinute, 12 * 60);
         EXPECT_EQ(s.LogonTimeText, "N");
       }},
      {"EmptyLogonTimeIsTheStartTime", 44, "",
       [](const DoorSession& s) {
         // An empty line instead takes the start time written as HH:MM.
         EXPECT_EQ(s.LogonTimeText, "12:00");
         EXPECT_EQ(s.LogonMinute, 720);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = FullLines();
    // Case lines are numbered from 1, hence the -1 when replacing the element.
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    c.check(Read(CrLf(lines)));
  }
}

TEST_F(DoorSysTest, LinesMissingFromAShortFileReadEmpty) {
  std::vector<std::string> lines = FullLines();
  lines.resize(32);
  const DoorSession s = Read(CrLf(lines));
  EXPECT_EQ(s.DropFileAsRead.Line(33), "");
  EXPECT_EQ(s.UserAlias, "");
  EXPECT_EQ(s.DropFileAsRead.Line(52), "");
  EXPECT_EQ(s.LogonTimeText, "12:00");
}

TEST_F(DoorSysTest, FilesOfEveryLineEndAndAnyNameCase) {
  std::vector<std::string> lines = FullLines();
  std::string lf, mixed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lf += lines[i] + "\n";
    // Even-indexed lines get CR LF and odd ones LF alone, so the mixed file alternates both ends.
    mixed += lines[i] + (i % 2 ? "\n" : "\r\n");
  }
  // Three forms of the same 52 lines: LF only, mixed, and LF with the final line end dropped. Each
  // is read under the lower-case name.
  for (const std::string& bytes : {lf, mixed, lf.substr(0, lf.size() - 1)}) {
    const DoorSession s = Read(bytes, "door.sys");
    EXPECT_EQ(s.UserName, "Rick Greer");
    EXPECT_EQ(s.DropFileAsRead.Line(52), "10283");
  }
}

// A Ctrl-Z inside a line is a character of that line: the 52 lines after
// it are all read, and all 52 go back.
TEST_F(DoorSysTest, ACtrlZInsideALineIsPartOfTheLine) {
  std::vector<std::string> lines = FullLines();
  lines[10] = "Lewis\x1aville, Tx.";
  DoorSession s = Read(CrLf(lines));
  EXPECT_EQ(s.DropFileAsRead.Line(11), "Lewis\x1aville, Tx.");
  EXPECT_EQ(s.SecurityLevel, 110);
  EXPECT_EQ(s.TimeLeftAtEntry, 126);
  EXPECT_EQ(s.DropFileAsRead.Line(52), "10283");
  Spend(s, 1);
  lines[16] = "03-14-88";  // the date's dashes
  lines[17] = "7500";      // seconds and minutes left
  lines[18] = "125";
  EXPECT_EQ(WriteBack(s), CrLf(lines));
}

// The file is read as door.sys and one minute is spent. The write-back goes to door.sys, no
// DOOR.SYS appears, and 126-1 = 125 is found as a whole CR LF line.
TEST_F(DoorSysTest, ALowerCaseFileIsRewrittenUnderItsOwnName) {
  DoorSession s = Read(CrLf(FullLines()), "door.sys");
  Spend(s, 1);
  dropfiles::WriteDoorSys(s, kStart);
  EXPECT_FALSE(dir.Exists("DOOR.SYS"));
  EXPECT_NE(dir.Read("door.sys").find("\r\n125\r\n"), std::string::npos);
}

// No file is written. The reader shows the notice once, then throws kFileNotFound at location 30,
// having already set the type to DOOR.SYS.
TEST_F(DoorSysTest, AMissingFileIsShownAndIsError53AtLocation30) {
  DoorSession session;
  session.DropFilePath = dir.File("DOOR.SYS");
  try {
    dropfiles::ReadDoorSys(session, Context());
    FAIL() << "a missing DOOR.SYS was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kFileNotFound);
    EXPECT_EQ(error.location(), 30);
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(session.DropFileType, dropfiles::DropFileType::kDoorSys);
}

TEST_F(DoorSysTest, APortLineShorterThanThreeCharactersIsError5) {
  // Both a two-character port line and an empty one throw the illegal-function-call code.
  for (const char* port : {"CO", ""}) {
    std::vector<std::string> lines = FullLines();
    lines[0] = port;
    try {
      Read(CrLf(lines));
      FAIL() << "port line accepted";
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), platform::errc::kIllegalFunctionCall);
    }
  }
}

TEST_F(DoorSysTest, NothingChangedGivesBackEveryLine) {
  std::vector<std::string> lines = FullLines();
  lines[16] = "03-14-88";  // the one normalisation a full file gets: dashes
  DoorSession s = Read(CrLf(FullLines()));
  EXPECT_EQ(WriteBack(s), CrLf(lines));
}

// The time of the call: a board that left it empty learns when the door
// started; one it filled in keeps its own spelling.
TEST_F(DoorSysTest, AnEmptyLogonTimeGoesBackAsTheStartTime) {
  std::vector<std::string> lines = FullLines();
  lines[43] = "";
  DoorSession s = Read(CrLf(lines));
  EXPECT_EQ(WrittenLines(s)[43], "12:00");
  lines[43] = "4:59 pm";
  s = Read(CrLf(lines));
  EXPECT_EQ(WrittenLines(s)[43], "4:59 pm");
}

TEST_F(DoorSysTest, TimeSpentInTheDoorAndTheSysopsChanges) {
  DoorSession s = Read(CrLf(FullLines()));
  Spend(s, 7);
  s.ScreenDisplay = false;
  s.PageBell = false;
  s.SecurityLevel = 120;
  s.UserName = "Rick Greer          ";  // as the player file holds it
  const std::vector<std::string> out = WrittenLines(s);
  ASSERT_EQ(out.size(), 52u);
  EXPECT_EQ(out[5], "N");
  EXPECT_EQ(out[6], "Y");
  EXPECT_EQ(out[7], "N");
  EXPECT_EQ(out[9], "Rick Greer");  // as the board wrote it
  EXPECT_EQ(out[14], "120");
  EXPECT_EQ(out[17], "7140");  // 119 minutes of seconds
  EXPECT_EQ(out[18], "119");
}

// 60 minutes at entry, 7 minutes in the door and 10 taken by the sysop give 60-7-10 = 43.
TEST_F(DoorSysTest, SysopsTimeAdjustmentComesOffTheMinutesLeft) {
  std::vector<std::string> lines = FullLines();
  lines[18] = "60";
  DoorSession s = Read(CrLf(lines));
  s.TimeAdjustMinutes = 10;
  Spend(s, 7);
  EXPECT_EQ(WrittenLines(s)[18], "43");
}

// 99999 does not fit in int16_t, so TimeLeftAtEntry is held at 32767. The write-back still counts
// down from the board's 99999: 99999-7 = 99992 minutes, and 99992*60 = 5999520 seconds.
TEST_F(DoorSysTest, MinutesBeyondTheSixteenBitFieldAreCountedDownFromTheBoardsValue) {
  std::vector<std::string> lines = FullLines();
  lines[17] = "5999940";
  lines[18] = "99999";
  DoorSession s = Read(CrLf(lines));
  EXPECT_EQ(s.TimeLeftAtEntry, 32767);
  Spend(s, 7);
  const std::vector<std::string> out = WrittenLines(s);
  EXPECT_EQ(out[18], "99992");
  EXPECT_EQ(out[17], "5999520");
}

TEST_F(DoorSysTest, SecondsLeftThatAreNoNumberStayAsWritten) {
  std::vector<std::string> lines = FullLines();
  lines[17] = "n/a";
  DoorSession s = Read(CrLf(lines));
  Spend(s, 3);
  const std::vector<std::string> out = WrittenLines(s);
  EXPECT_EQ(out[17], "n/a");
  EXPECT_EQ(out[18], "123");
}

// With 5 minutes at entry and 9 spent, the time left is held at 0, and the seconds follow as 0*60
// = 0.
TEST_F(DoorSysTest, TimeUsedUpIsWrittenAsNoMinutes) {
  std::vector<std::string> lines = FullLines();
  lines[18] = "5";
  DoorSession s = Read(CrLf(lines));
  Spend(s, 9);
  const std::vector<std::string> out = WrittenLines(s);
  EXPECT_EQ(out[17], "0");
  EXPECT_EQ(out[18], "0");
}

TEST_F(DoorSysTest, LengthOfTheFileWrittenBack) {
  struct Case {
    const char* name;
    int linesInFile;
    const char* mainPath;
    const char* genPath;
    std::size_t written;
  };
  const Case cases[] = {
      {"ThirtyTwoLinesStayThirtyTwo", 32, "", "", 32},
      {"ThirtyOneLinesGetTheFormatsThirtyTwo", 31, "", "", 32},
      {"MainPathOnlyGivesThirtyThree", 33, "C:\\MAIN", "", 33},
      {"BothPathsGiveFiftyTwo", 40, "C:\\MAIN", "C:\\GEN", 52},
      {"EmptyLine33KeepsAllFiftyTwoLines", 52, "", "C:\\GEN", 52},
      {"LinesPastFiftyTwoAreKept", 55, "C:\\MAIN", "C:\\GEN", 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = FullLines();
    lines.resize(static_cast<std::size_t>(c.linesInFile), "EXTRA");
    if (lines.size() >= 33) lines[32] = c.mainPath;
    if (lines.size() >= 34) lines[33] = c.genPath;
    DoorSession s = Read(CrLf(lines));
    const std::vector<std::string> out = WrittenLines(s);
    ASSERT_EQ(out.size(), c.written);
    for (std::size_t i = 32; i < std::min(lines.size(), out.size()); ++i) {
      if (i == 43) continue;  // the logon time, the start time when missing
      EXPECT_EQ(out[i], lines[i]) << "line " << i + 1;
    }
  }
}

// Real files boards wrote, each read and given back. With nothing changed
// but the format's one normalisation (dashes in an eight-character date)
// every line comes back as the board wrote it, line end included.
TEST_F(DoorSysTest, RealFilesComeBackAsTheBoardWroteThem) {
  struct Case {
    const char* file;
    const char* name;
    int timeLeft;
    // Lines the write-back is expected to alter. Where there are none, the whole file must also
    // match byte for byte.
    std::vector<std::pair<int, std::string>> changedLines;  // line, text written back
    std::size_t lineCount;
  };
  const Case cases[] = {
      {"DOCEXAMPLE-gap-doorsys-52line.sys", "Rick Greer", 126, {{17, "03-14-88"}}, 52},
      {"cycon-odyssey-52line.sys", "CORPORAL CLEGG", 32756, {{17, "11-23-94"}}, 52},
      {"mg-advent-lowercase-crlf-yyyy.sys", "Robbie Whiting", 33, {}, 52},
      {"space-ace-55line-mixed-eol.sys", "BEAN ZILLA", 452, {}, 55},
      // 31 lines, two empty ones and three comment lines: all 36 come back.
      {"edandd-31line-plus-comments.sys", "John Stephenson", 1440, {{17, "01-01-90"}}, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string sample =
        platform::ReadWholeFile(std::string(QL_DROPFILE_SAMPLES) + "/DOOR.SYS/" + c.file);
    DoorSession s = Read(sample);
    EXPECT_EQ(s.UserName, c.name);
    EXPECT_EQ(s.TimeLeftAtEntry, c.timeLeft);
    std::vector<std::string> expected = testsupport::LinesOfAnyEnds(sample);
    // Resizing sets the expected list to the length the write-back gives, for example 36 lines for
    // the 31-line file with comments.
    expected.resize(c.lineCount);
    for (const auto& [line, text] : c.changedLines) {
      expected[static_cast<std::size_t>(line - 1)] = text;
    }
    EXPECT_EQ(WrittenLines(s), expected);
    if (c.changedLines.empty()) {
      EXPECT_EQ(dir.Read("DOOR.SYS"), sample) << "line ends as the board wrote them";
    }
  }
}

TEST_F(DoorSysTest, RealFilesWithNumbersTooLargeForTheirFieldsAreWrittenBackExactly) {
  // This local `dir` hides the fixture's member; Read and WrittenLines still use the member's
  // temporary directory.
  const std::string dir = std::string(QL_DROPFILE_SAMPLES) + "/DOOR.SYS/";
  DoorSession advent = Read(platform::ReadWholeFile(dir + "mg-advent-lowercase-crlf-yyyy.sys"));
  Spend(advent, 2);
  std::vector<std::string> out = WrittenLines(advent);
  EXPECT_EQ(out[45], "32768");
  EXPECT_EQ(out[18], "31");
  EXPECT_EQ(out[17], "1860");
  DoorSession ace = Read(platform::ReadWholeFile(dir + "space-ace-55line-mixed-eol.sys"));
  out = WrittenLines(ace);
  EXPECT_EQ(out[30], "65535");
  EXPECT_EQ(out[43], "N");  // a logon time no clock reads
}

}  // namespace
