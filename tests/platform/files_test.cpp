// The file services: case-insensitive names, the error numbers of failures,
// whole-file replacement that never leaves half a file, DOS text reading,
// record files and the lock between nodes.
#include "platform/file_descriptor.h"
#include "platform/file_entries.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"
#include "platform/record_file.h"
#include "platform/text_lines.h"
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/event_wait.h"
#include "platform/file_faults.h"
#include "platform/signals.h"
#include "support/child_run.h"
#include "support/step_wait.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChangeDirectory;
using testsupport::ErrorOf;
using testsupport::Names;
using testsupport::TempDir;

// Runs an operation in a child process, as an unprivileged user when the
// tests run as root (root ignores permissions): its error number, 0 for
// success.
int ErrorInUnprivilegedChild(const std::function<void()>& operation) {
  return testsupport::ErrorInChild(operation, {.unprivileged = true});
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.File("Door/Sub"));
    dir.Write("Door/Sub/qlexor.dic", "CAT\r\nDOG\r\n");
    dir.Write("Door/QLEXOR.HI", "\"03\"\r\n");
  }
  TempDir dir;
};

TEST_F(FilesTest, EveryComponentIsFoundWithoutRegardToCase) {
  const std::string dic = dir.File("Door/Sub/qlexor.dic");
  const char* spellings[] = {
      "Door/Sub/qlexor.dic", "DOOR/SUB/QLEXOR.DIC", "door/sub/QLEXOR.Dic", "dOoR/sUb/QlExOr.DiC",
  };
  for (const char* spelling : spellings) {
    EXPECT_EQ(platform::ResolvePath(dir.File(spelling)), dic) << spelling;
  }
  EXPECT_EQ(platform::ResolvePath(dir.File("DOOR/qlexor.hi")), dir.File("Door/QLEXOR.HI"));
}

TEST_F(FilesTest, RelativePathsKeepDotAndDotDot) {
  ChangeDirectory here(dir.path());
  EXPECT_EQ(platform::ResolvePath("DOOR/SUB/QLEXOR.DIC"), "Door/Sub/qlexor.dic");
  EXPECT_EQ(platform::ResolvePath("./door/./SUB/../sub/Qlexor.Dic"),
            "./Door/./Sub/../Sub/qlexor.dic");
  ChangeDirectory sub(dir.File("Door/Sub"));
  EXPECT_EQ(platform::ResolvePath("../qlexor.hi"), "../QLEXOR.HI");
  EXPECT_EQ(platform::ResolvePath("QLEXOR.DIC"), "qlexor.dic");
}

TEST_F(FilesTest, ExactSpellingWinsOverOtherCases) {
  dir.Write("Door/a.txt", "small");
  dir.Write("Door/A.TXT", "capital");
  EXPECT_EQ(platform::ResolvePath(dir.File("Door/a.txt")), dir.File("Door/a.txt"));
  EXPECT_EQ(platform::ResolvePath(dir.File("Door/A.TXT")), dir.File("Door/A.TXT"));
  // Without an exact match the choice is the same every time: the name that sorts first.
  EXPECT_EQ(platform::ResolvePath(dir.File("Door/a.TXT")), dir.File("Door/A.TXT"));
}

TEST_F(FilesTest, MissingLastComponentKeepsItsSpelling) {
  EXPECT_EQ(platform::ResolvePath(dir.File("DOOR/QLEXOR.Old")), dir.File("Door/QLEXOR.Old"));
  platform::ReplaceFile(dir.File("door/sub/NEW.TXT"), "x");
  EXPECT_EQ(Names(dir.File("Door/Sub")), (std::set<std::string>{"NEW.TXT", "qlexor.dic"}));
}

TEST_F(FilesTest, MissingDirectoryIsPathNotFound) {
  const std::string inMissing = dir.File("Door/NoSuchDir/FILE.TXT");
  const std::string underAFile = dir.File("Door/Sub/qlexor.dic/FILE.TXT");
  EXPECT_EQ(ErrorOf([&] { platform::ResolvePath(inMissing); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(inMissing); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::ReplaceFile(inMissing, "x"); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::AppendToFile(inMissing, "x"); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::TouchFile(inMissing); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::RecordFile(inMissing, 100); }), 76);
  EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(underAFile); }), 76);
  EXPECT_FALSE(platform::FileExists(inMissing));
  EXPECT_FALSE(fs::exists(dir.File("Door/NoSuchDir")));
}

TEST_F(FilesTest, EmptyNameIsBadFileName) {
  EXPECT_EQ(ErrorOf([] { platform::ResolvePath(""); }), 64);
  EXPECT_EQ(ErrorOf([] { platform::ReadWholeFile(""); }), 64);
}

TEST_F(FilesTest, MissingFileIsFileNotFound) {
  const std::string missing = dir.File("Door/QLEXOR.USR");
  EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(missing); }), 53);
  EXPECT_EQ(ErrorOf([&] { platform::FileLength(missing); }), 53);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(missing); }), 53);
  EXPECT_EQ(ErrorOf([&] { platform::RenameFile(missing, dir.File("Door/X")); }), 53);
  EXPECT_EQ(ErrorOf([&] { platform::TextFileReader reader(missing); }), 53);
}

TEST_F(FilesTest, ExistenceLengthAndDeleteIgnoreCase) {
  EXPECT_TRUE(platform::FileExists(dir.File("DOOR/SUB/QLEXOR.DIC")));
  EXPECT_FALSE(platform::FileExists(dir.File("DOOR/SUB/QLEXOR.DAT")));
  EXPECT_EQ(platform::FileLength(dir.File("DOOR/SUB/QLEXOR.DIC")), 10);
  EXPECT_TRUE(platform::FileReadable(dir.File("DOOR/SUB/QLEXOR.DIC")));
  EXPECT_FALSE(platform::FileReadable(dir.File("DOOR/SUB")));
  EXPECT_FALSE(platform::FileReadable(dir.File("DOOR/NONE/X")));
  platform::DeleteFile(dir.File("door/sub/QLEXOR.DIC"));
  EXPECT_FALSE(dir.Exists("Door/Sub/qlexor.dic"));
}

TEST_F(FilesTest, RenameFindsTheSourceAndKeepsTheNewSpelling) {
  dir.Write("Door/qlexor", "plain bulletin");
  platform::RenameFile(dir.File("DOOR/QLEXOR"), dir.File("DOOR/QLEXOR.Old"));
  EXPECT_EQ(Names(dir.File("Door")),
            (std::set<std::string>{"QLEXOR.HI", "QLEXOR.Old", "Sub"}));
  EXPECT_EQ(dir.Read("Door/QLEXOR.Old"), "plain bulletin");
}

TEST_F(FilesTest, RenameNeverOverwritesAnExistingFile) {
  dir.Write("Door/qlexor", "new");
  dir.Write("Door/qlexor.old", "old");
  EXPECT_EQ(ErrorOf([&] {
              platform::RenameFile(dir.File("Door/QLEXOR"), dir.File("Door/QLEXOR.OLD"));
            }),
            58);
  EXPECT_EQ(dir.Read("Door/qlexor"), "new");
  EXPECT_EQ(dir.Read("Door/qlexor.old"), "old");
}

TEST_F(FilesTest, RenameOverTakesTheTargetsPlaceWhateverItsSpelling) {
  dir.Write("Door/qlexor.tmp", "new list");
  dir.Write("Door/Qlexor.Tot", "old list");
  platform::RenameOver(dir.File("DOOR/QLEXOR.TMP"), dir.File("DOOR/QLEXOR.TOT"));
  EXPECT_EQ(dir.Read("Door/Qlexor.Tot"), "new list");
  EXPECT_FALSE(dir.Exists("Door/qlexor.tmp"));
  EXPECT_FALSE(dir.Exists("Door/QLEXOR.TOT"));
}

// The start of a program as the system runs it: an ELF header.
const std::string kElfStart = std::string("\x7f" "ELF\x02\x01\x01\x00", 8) + std::string(8, '\0');

// The door's program kept in the door directory under a name that differs
// from the plain bulletin's only in case, in the forms sysops keep it (a
// file of its own, a script that starts it, a link to the installed one),
// and files of the door's that carry execute bits because they were copied
// from a DOS disk. A program is never read, replaced, renamed or deleted as
// the bulletin "QLEXOR"; the door's own files are found as always.
TEST_F(FilesTest, AProgramIsNeverTakenForTheFileOfItsName) {
  struct Case {
    const char* what;
    std::string bytes;
    fs::perms mode;
    bool linked;  // "qlexor" is a link to the file elsewhere
    bool program;
  } cases[] = {
      {"the door's program", kElfStart + "code", fs::perms(0755), false, true},
      {"a script that starts it", "#!/bin/sh\nexec qlexor \"$@\"\n", fs::perms(0700), false, true},
      {"a link to the installed program", kElfStart + "code", fs::perms(0755), true, true},
      {"a bulletin with execute bits", "\x1b[1;31;40mTop ten\r\n", fs::perms(0777), false, false},
      {"a plain bulletin with execute bits", "Top ten\r\n", fs::perms(0755), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir door;
    const std::string file = c.linked ? dir.File("Door/installed") : door.File("qlexor");
    std::ofstream(file, std::ios::binary) << c.bytes;
    fs::permissions(file, c.mode);
    if (c.linked) fs::create_symlink(file, door.File("qlexor"));
    const std::string plain = door.File("QLEXOR");

    EXPECT_EQ(platform::FileExists(plain), !c.program);
    EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(plain); }), c.program ? 53 : 0);
    platform::ReplaceFile(plain, "This month's top ten\r\n");
    platform::RenameFile(plain, door.File("QLEXOR.Old"));
    EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(plain); }), 53);
    EXPECT_EQ(door.Read("QLEXOR.Old"), "This month's top ten\r\n");
    if (c.program) {
      EXPECT_EQ(Names(door.path()), (std::set<std::string>{"QLEXOR.Old", "qlexor"}));
      EXPECT_EQ(door.Read("qlexor"), c.bytes);
      EXPECT_EQ(fs::is_symlink(door.File("qlexor")), c.linked);
      EXPECT_EQ(fs::status(file).permissions(), c.mode);
    } else {
      EXPECT_EQ(Names(door.path()), (std::set<std::string>{"QLEXOR.Old"}));
    }
  }
}

// Where the door's program has exactly the name of one of the door's files
// (the plain bulletin "QLEXOR"), no file of that name can be made: every
// operation on it is refused with 70 and the program stays as it was.
TEST_F(FilesTest, AProgramSpelledAsTheFileIsRefused) {
  dir.Write("Door/QLEXOR", kElfStart + "code");
  fs::permissions(dir.File("Door/QLEXOR"), fs::perms(0755));
  dir.Write("Door/QLEXOR.TMP", "new list");
  const std::string plain = dir.File("DOOR/QLEXOR");
  const std::string other = dir.File("DOOR/QLEXOR.TMP");
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"read", [&] { platform::ReadWholeFile(plain); }},
      {"length", [&] { platform::FileLength(plain); }},
      {"replace", [&] { platform::ReplaceFile(plain, "top ten"); }},
      {"append", [&] { platform::AppendToFile(plain, "top ten"); }},
      {"touch", [&] { platform::TouchFile(plain); }},
      {"delete", [&] { platform::DeleteFile(plain); }},
      {"rename away", [&] { platform::RenameFile(plain, dir.File("Door/QLEXOR.Old")); }},
      {"rename onto", [&] { platform::RenameFile(other, plain); }},
      {"rename over", [&] { platform::RenameOver(other, plain); }},
      {"record file", [&] { platform::RecordFile(plain, 100); }},
  };
  for (const auto& [what, operation] : operations) {
    EXPECT_EQ(ErrorOf(operation), 70) << what;
  }
  EXPECT_FALSE(platform::FileExists(plain));
  EXPECT_EQ(dir.Read("Door/QLEXOR"), kElfStart + "code");
  EXPECT_EQ(Names(dir.File("Door")),
            (std::set<std::string>{"QLEXOR", "QLEXOR.HI", "QLEXOR.TMP", "Sub"}));
  // A file of the name in another case is the door's file.
  dir.Write("Door/qlexor", "Top ten");
  EXPECT_EQ(platform::ReadWholeFile(plain), "Top ten");
}

// A program the door's user may run but not read is a program all the same.
TEST_F(FilesTest, AnExecutableTheDoorCannotReadIsAProgram) {
  dir.Write("Door/qlexor", kElfStart + "code");
  fs::permissions(dir.File("Door/qlexor"), fs::perms(0111));
  testsupport::OpenToEveryone(dir.File("Door"));
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::ReplaceFile(dir.File("Door/QLEXOR"), "x"); }),
            0);
  EXPECT_EQ(dir.Read("Door/QLEXOR"), "x");
  fs::permissions(dir.File("Door/qlexor"), fs::perms(0755));
  EXPECT_EQ(dir.Read("Door/qlexor"), kElfStart + "code");
}

TEST_F(FilesTest, ReadAppendTouch) {
  EXPECT_EQ(platform::ReadWholeFile(dir.File("DOOR/QLEXOR.HI")), "\"03\"\r\n");
  platform::AppendToFile(dir.File("Door/GWERKS.ERR"), "one\r\n");
  platform::AppendToFile(dir.File("DOOR/gwerks.err"), "two\r\n");
  EXPECT_EQ(dir.Read("Door/GWERKS.ERR"), "one\r\ntwo\r\n");
  platform::TouchFile(dir.File("DOOR/Gwerks.Err"));
  EXPECT_EQ(dir.Read("Door/GWERKS.ERR"), "one\r\ntwo\r\n");
  platform::TouchFile(dir.File("Door/QLEXOR.USR"));
  EXPECT_EQ(dir.Read("Door/QLEXOR.USR"), "");
}

TEST_F(FilesTest, ReplaceWritesOverTheFileAsItIsSpelledOnDisk) {
  platform::ReplaceFile(dir.File("DOOR/qlexor.HI"), "\"04\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), "\"04\"\r\n\"Ann\"\r\n300\r\n");
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
}

TEST_F(FilesTest, ReplaceKeepsThePermissionsOfTheOldFile) {
  fs::permissions(dir.File("Door/QLEXOR.HI"), fs::perms(0640));
  platform::ReplaceFile(dir.File("Door/QLEXOR.HI"), "new");
  EXPECT_EQ(fs::status(dir.File("Door/QLEXOR.HI")).permissions(), fs::perms(0640));
}

TEST_F(FilesTest, ReadOnlyDirectoryIsPermissionDenied) {
  fs::permissions(dir.path(), fs::perms(0755));
  fs::permissions(dir.File("Door"), fs::perms(0755));
  fs::permissions(dir.File("Door/QLEXOR.HI"), fs::perms(0644));
  fs::permissions(dir.File("Door"), fs::perms(0555));
  const std::string hi = dir.File("Door/QLEXOR.HI");
  const std::string fresh = dir.File("Door/QLEXOR.AVG");
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::ReplaceFile(hi, "x"); }), 70);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::AppendToFile(fresh, "x"); }), 70);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::TouchFile(fresh); }), 70);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::DeleteFile(hi); }), 70);
  EXPECT_EQ(ErrorInUnprivilegedChild([&] { platform::ReadWholeFile(hi); }), 0);
  fs::permissions(dir.File("Door"), fs::perms(0755));
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), "\"03\"\r\n");
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
}

// A replacement that is cut off by the file-size limit: the child either dies
// of the signal in the middle of writing or gets the error, as asked.
int ReplaceUnderSizeLimit(const std::string& path, const std::string& bytes, bool dieOfSignal,
                          bool unprivileged = false) {
  return testsupport::ErrorInChild([&] { platform::ReplaceFile(path, bytes); },
                                   {.unprivileged = unprivileged,
                                    .fileSizeLimit = 4096,
                                    .dieOfFileSizeSignal = dieOfSignal});
}

TEST_F(FilesTest, InterruptedReplaceLeavesTheOldFileWhole) {
  const std::string old = "\"03\"\r\n\"No One\"\r\n0\r\n";
  dir.Write("Door/QLEXOR.HI", old);
  const std::string large(1 << 20, 'X');
  EXPECT_EQ(ReplaceUnderSizeLimit(dir.File("Door/QLEXOR.HI"), large, true), -SIGXFSZ);
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), old);
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
}

TEST_F(FilesTest, InterruptedReplaceByAnUnprivilegedUserLeavesNothingBehind) {
  const std::string old = "\"03\"\r\n\"No One\"\r\n0\r\n";
  dir.Write("Door/QLEXOR.HI", old);
  fs::permissions(dir.path(), fs::perms(0755));
  fs::permissions(dir.File("Door"), fs::perms(0777));
  fs::permissions(dir.File("Door/QLEXOR.HI"), fs::perms(0666));
  const std::string large(1 << 20, 'X');
  EXPECT_EQ(ReplaceUnderSizeLimit(dir.File("Door/QLEXOR.HI"), large, true, true), -SIGXFSZ);
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), old);
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
  // The same user's replacement that fits goes through.
  EXPECT_EQ(ReplaceUnderSizeLimit(dir.File("Door/QLEXOR.HI"), "new", false, true), 0);
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), "new");
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
}

TEST_F(FilesTest, FailedReplaceIsDiskFullAndLeavesTheOldFileWhole) {
  const std::string old = "\"03\"\r\n\"No One\"\r\n0\r\n";
  dir.Write("Door/QLEXOR.HI", old);
  const std::string large(1 << 20, 'X');
  EXPECT_EQ(ReplaceUnderSizeLimit(dir.File("Door/QLEXOR.HI"), large, false), 61);
  EXPECT_EQ(dir.Read("Door/QLEXOR.HI"), old);
  EXPECT_EQ(Names(dir.File("Door")), (std::set<std::string>{"QLEXOR.HI", "Sub"}));
}

// The lines of a text, read until the end.
std::vector<std::string> AllLines(const std::string& text) {
  platform::TextLines lines(text);
  std::vector<std::string> result;
  while (!lines.AtEnd()) result.push_back(lines.ReadLine());
  return result;
}

TEST(TextLinesTest, LineEndsAndCtrlZ) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"lone CR", "A\rB\r", {"A", "B"}},
      {"lone LF", "A\nB\n", {"A", "B"}},
      {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"last line without line end", "A\r\nB", {"A", "B"}},
      {"empty line", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"LF then CR is two line ends", "A\n\rB", {"A", "", "B"}},
      {"only a line end", "\r\n", {""}},
      {"blanks kept", "  A  \r\n", {"  A  "}},
      {"commas and quotes are ordinary", "\"a\",b\r\n", {"\"a\",b"}},
      {"Ctrl-Z ends the text", std::string("A\r\nB\x1A" "C\r\n"), {"A", "B"}},
      {"Ctrl-Z after the last line end", std::string("A\r\n\x1A"), {"A"}},
      {"Ctrl-Z first", std::string("\x1A" "A\r\n"), {}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllLines(c.text), c.lines) << c.what;
}

// A text whose end is its last byte (a drop file): a Ctrl-Z is a character
// of its line, and every line's end is told as it was.
TEST(TextLinesTest, ToTheLastByteWithEachLineEnd) {
  using LinesAndEnds = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    std::string text;
    LinesAndEnds lines;
  };
  const Case cases[] = {
      {"each end as it is", "A\r\nB\rC\nD", {{"A", "\r\n"}, {"B", "\r"}, {"C", "\n"}, {"D", ""}}},
      {"Ctrl-Z inside a line", std::string("Ada\x1A" "Lovelace\r\n30\r\n"),
       {{std::string("Ada\x1A" "Lovelace"), "\r\n"}, {"30", "\r\n"}}},
      {"Ctrl-Z alone on a line", std::string("\x1A\r\nB\r\n"),
       {{"\x1A", "\r\n"}, {"B", "\r\n"}}},
      {"empty line", "\r\rB", {{"", "\r"}, {"", "\r"}, {"B", ""}}},
  };
  for (const Case& c : cases) {
    platform::TextLines text(c.text, platform::TextEnd::kAtLastByte);
    LinesAndEnds lines;
    while (!text.AtEnd()) {
      std::string end;
      std::string line = text.ReadLine(end);
      lines.emplace_back(line, end);
    }
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST(TextLinesTest, ReadingPastTheEndIsInputPastEnd) {
  platform::TextLines lines("A\r\n");
  EXPECT_EQ(lines.ReadLine(), "A");
  EXPECT_TRUE(lines.AtEnd());
  EXPECT_EQ(ErrorOf([&] { lines.ReadLine(); }), 62);
  EXPECT_EQ(ErrorOf([&] { lines.ReadItem(); }), 62);
  EXPECT_EQ(ErrorOf([&] { lines.ReadNumber(); }), 62);
  platform::TextLines empty("");
  EXPECT_EQ(ErrorOf([&] { empty.ReadItem(); }), 62);
}

TEST(TextLinesTest, Items) {
  using Items = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    Items items;
  };
  const Case cases[] = {
      {"one word a line", "CAT\r\nDOG\r\nZAX", {"CAT", "DOG", "ZAX"}},
      {"blanks before skipped, after kept", "  CAT, DOG \r\n", {"CAT", "DOG "}},
      {"empty line gives an empty item", "CAT\r\n\r\nDOG\r\n", {"CAT", "", "DOG"}},
      {"quoted items across lines", "\"03\"\r\n\"No One\"\r\n0\r\n", {"03", "No One", "0"}},
      {"comma inside quotes", "\"Smith, John\",151\r\n", {"Smith, John", "151"}},
      {"blanks inside quotes", "\"Ann   \",6.66,3\r\n", {"Ann   ", "6.66", "3"}},
      {"lone LF", "CAT\nDOG\n", {"CAT", "DOG"}},
      {"Ctrl-Z ends the items", std::string("CAT\r\n\x1A" "DOG\r\n"), {"CAT"}},
  };
  for (const Case& c : cases) {
    platform::TextLines lines(c.text);
    Items items;
    while (!lines.AtEnd()) items.push_back(lines.ReadItem());
    EXPECT_EQ(items, c.items) << c.what;
  }
}

TEST(TextLinesTest, Numbers) {
  using Numbers = std::vector<double>;
  struct Case {
    const char* what;
    std::string text;
    Numbers numbers;
  };
  const Case cases[] = {
      {"blanks around", " 5 \r\n", {5}},
      {"empty line reads as 0", "\r\n7\r\n", {0, 7}},
      {"comma separated", "12,34\r\n-2.5\r\n", {12, 34, -2.5}},
      {"not a number", "abc\r\n", {0}},
      {"quoted item is no number", "\"0\",\"03\",4\r\n", {0, 0, 4}},
      {"fraction", ".5\r\n6.66", {0.5, 6.66}},
  };
  for (const Case& c : cases) {
    platform::TextLines lines(c.text);
    Numbers numbers;
    while (!lines.AtEnd()) numbers.push_back(lines.ReadNumber());
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
}

TEST(TextLinesTest, MixedItemsOfAListLine) {
  platform::TextLines lines("\"Ann                 \",6.66,3\r\n\"\",0,0\r\n");
  EXPECT_EQ(lines.ReadItem(), "Ann                 ");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 6.66);
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 3);
  EXPECT_EQ(lines.ReadItem(), "");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 0);
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 0);
  EXPECT_TRUE(lines.AtEnd());
}

TEST(TextLinesTest, ConfigurationLinesWholeThenNumbers) {
  // Whole lines keep their blanks; a number line skips them.
  platform::TextLines lines("C:\\BBS\\DOOR.SYS\r\nMy BBS  \r\n05 \r\n  12  \r\n3\r\n");
  EXPECT_EQ(lines.ReadLine(), "C:\\BBS\\DOOR.SYS");
  EXPECT_EQ(lines.ReadLine(), "My BBS  ");
  EXPECT_EQ(lines.ReadLine(), "05 ");
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 12);
  EXPECT_DOUBLE_EQ(lines.ReadNumber(), 3);
  EXPECT_TRUE(lines.AtEnd());
}

TEST(TextFileReaderTest, ReadsTheFileWhole) {
  TempDir dir;
  dir.Write("qlexor.dic", "CAT\r\nDOG");
  platform::TextFileReader reader(dir.File("QLEXOR.Dic"));
  EXPECT_EQ(reader.ReadLine(), "CAT");
  EXPECT_EQ(reader.ReadLine(), "DOG");
  EXPECT_TRUE(reader.AtEnd());
}

// Only a regular file is read: a FIFO nobody writes (which would hold a
// blocking open for ever), a link to an endless device, a directory and a
// file beyond the limit are "path/file access error" at once. Links to a
// regular file are followed.
TEST(WholeFileTest, OnlyARegularFileWithinTheLimitIsRead) {
  TempDir dir;
  dir.Write("DOOR.SYS", "COM1:\r\n");
  fs::create_symlink(dir.File("DOOR.SYS"), dir.File("LINKED.SYS"));
  ASSERT_EQ(mkfifo(dir.File("FIFO.SYS").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.File("ZERO.SYS"));
  fs::create_directory(dir.File("DIR.SYS"));
  // Sparse files: as long as the limit, and one byte longer.
  dir.Write("AT.SYS", "");
  fs::resize_file(dir.File("AT.SYS"), platform::kWholeFileLimit);
  dir.Write("OVER.SYS", "");
  fs::resize_file(dir.File("OVER.SYS"), platform::kWholeFileLimit + 1);
  struct Case {
    const char* name;
    bool readable;
  };
  const Case cases[] = {
      {"DOOR.SYS", true}, {"LINKED.SYS", true}, {"AT.SYS", true},    {"FIFO.SYS", false},
      {"ZERO.SYS", false}, {"DIR.SYS", false},  {"OVER.SYS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.readable) {
      EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(path); }), 0);
      continue;
    }
    EXPECT_EQ(ErrorOf([&] { platform::ReadWholeFile(path); }), platform::errc::kFileAccessError);
    EXPECT_EQ(ErrorOf([&] { platform::TextFileReader reader(path); }),
              platform::errc::kFileAccessError);
  }
  EXPECT_EQ(platform::ReadWholeFile(dir.File("linked.sys")), "COM1:\r\n");
}

// A file is read straight into a string of the length it is thought to
// have; the text is the file's, byte for byte, whether that length was
// right, too short (the file grew since) or too long, and a file past the
// limit is 75 however it got there.
TEST(WholeFileTest, TheTextIsTheFilesWhateverLengthWasExpected) {
  TempDir dir;
  for (const std::size_t length : {0, 1, 4095, 4096, 4097, 100000}) {
    std::string bytes(length, 'x');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    dir.Write("FILE", bytes);
    for (const std::size_t expected : {std::size_t{0}, length / 2, length, length + 10}) {
      SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(expected) + " expected");
      platform::Descriptor file(platform::OpenOrThrow(dir.File("FILE"), O_RDONLY));
      EXPECT_EQ(platform::ReadAll(file.get(), 1 << 20, expected), bytes);
    }
  }
  platform::Descriptor file(platform::OpenOrThrow(dir.File("FILE"), O_RDONLY));
  EXPECT_EQ(ErrorOf([&] { platform::ReadAll(file.get(), 99999, 0); }),
            platform::errc::kFileAccessError);
}

// FileReadable answers at once too, and only for a regular file.
TEST(WholeFileTest, OnlyARegularFileIsReadable) {
  TempDir dir;
  dir.Write("HELP.TXT", "Help\r\n");
  ASSERT_EQ(mkfifo(dir.File("FIFO.TXT").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.File("ZERO.TXT"));
  EXPECT_TRUE(platform::FileReadable(dir.File("help.txt")));
  EXPECT_TRUE(platform::IsRegularFile(dir.File("help.txt")));
  for (const char* name : {"FIFO.TXT", "ZERO.TXT", "MISSING.TXT", ""}) {
    EXPECT_FALSE(platform::FileReadable(dir.File(name))) << name;
    EXPECT_FALSE(platform::IsRegularFile(dir.File(name))) << name;
  }
}

TEST(CrLfLinesTest, EveryLineEndsWithCrLf) {
  const std::vector<std::string> lines = {"\"03\"", "\"No One\"", "0"};
  EXPECT_EQ(platform::CrLfLines(lines), "\"03\"\r\n\"No One\"\r\n0\r\n");
  EXPECT_EQ(platform::CrLfLines({}), "");
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(RecordFileTest, RecordsLiveAtTheirOffsets) {
  TempDir dir;
  platform::RecordFile file(dir.File("QLEXOR.USR"), 4);
  EXPECT_TRUE(dir.Exists("QLEXOR.USR"));
  EXPECT_EQ(file.RecordCount(), 0);
  const auto first = Bytes("AAAA");
  const auto third = Bytes("CCCC");
  file.Write(1, first);
  file.Write(3, third);
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(dir.Read("QLEXOR.USR"), std::string("AAAA\0\0\0\0CCCC", 12));
  std::vector<std::uint8_t> record(4);
  file.Read(3, record);
  EXPECT_EQ(record, third);
  file.Write(1, Bytes("aaaa"));
  file.Read(1, record);
  EXPECT_EQ(record, Bytes("aaaa"));
}

TEST(RecordFileTest, PartialRecordAtTheEndDoesNotCount) {
  TempDir dir;
  dir.Write("qlexor.usr", "AAAABBBBCC");
  platform::RecordFile file(dir.File("QLEXOR.USR"), 4);
  EXPECT_EQ(file.RecordCount(), 2);
  std::vector<std::uint8_t> record(4);
  EXPECT_EQ(ErrorOf([&] { file.Read(3, record); }), 62);
  EXPECT_EQ(ErrorOf([&] { file.Read(4, record); }), 62);
  EXPECT_EQ(ErrorOf([&] { file.Read(0, record); }), 63);
  file.Write(3, Bytes("cccc"));
  EXPECT_EQ(dir.Read("qlexor.usr"), "AAAABBBBcccc");
}

TEST(RecordFileTest, ABoardsFileIsNeverCreated) {
  TempDir dir;
  for (const auto open : {platform::RecordOpen::kExisting, platform::RecordOpen::kExistingReadOnly}) {
    EXPECT_EQ(ErrorOf([&] { platform::RecordFile(dir.File("USERS"), 400, open); }), 53);
    EXPECT_FALSE(dir.Exists("USERS"));
  }
}

TEST(RecordFileTest, AnExistingFileIsFoundWhateverItsCase) {
  TempDir dir;
  dir.Write("users", "AAAABBBB");
  platform::RecordFile file(dir.File("USERS"), 4, platform::RecordOpen::kExisting);
  file.Write(2, Bytes("bbbb"));
  EXPECT_EQ(dir.Read("users"), "AAAAbbbb");
  platform::RecordFile readOnly(dir.File("USERS"), 4, platform::RecordOpen::kExistingReadOnly);
  std::vector<std::uint8_t> record(4);
  readOnly.Read(1, record);
  EXPECT_EQ(record, Bytes("AAAA"));
  EXPECT_NE(ErrorOf([&] { readOnly.Write(1, Bytes("xxxx")); }), 0);
  EXPECT_EQ(dir.Read("users"), "AAAAbbbb");
}

// A board's users file that is a FIFO or a link to a device is no record
// file: error 75 at once, for every way of opening.
TEST(RecordFileTest, OnlyARegularFileIsOpened) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("USERS").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.File("ZERO"));
  for (const char* name : {"USERS", "ZERO"}) {
    for (const auto open : {platform::RecordOpen::kCreate, platform::RecordOpen::kExisting,
                            platform::RecordOpen::kExistingReadOnly}) {
      EXPECT_EQ(ErrorOf([&] { platform::RecordFile(dir.File(name), 400, open); }),
                platform::errc::kFileAccessError)
          << name;
    }
  }
}

// Whether another open file can lock the bytes [start, start + length) at
// once.
bool RangeIsFree(const std::string& path, off_t start, off_t length) {
  const int fd = open(path.c_str(), O_RDWR);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  const bool free = fcntl(fd, F_OFD_SETLK, &range) == 0;
  close(fd);
  return free;
}

TEST(RecordLockTest, LocksOneRecordForItsLifetime) {
  TempDir dir;
  dir.Write("USERS", std::string(12, 'A'));
  const std::string path = dir.File("USERS");
  platform::RecordFile file(path, 4, platform::RecordOpen::kExisting);
  {
    platform::RecordLock lock(file, 2);
    EXPECT_FALSE(RangeIsFree(path, 4, 4));
    EXPECT_FALSE(RangeIsFree(path, 7, 1));
    EXPECT_TRUE(RangeIsFree(path, 0, 4));  // the records beside it stay free
    EXPECT_TRUE(RangeIsFree(path, 8, 4));
  }
  EXPECT_TRUE(RangeIsFree(path, 4, 4));
}

// Whether another open file can take the lock at once.
bool LockIsFree(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  const bool free = fcntl(fd, F_OFD_SETLK, &whole) == 0;
  close(fd);
  return free;
}

TEST(FileLockTest, HoldsAnExclusiveLockForItsLifetime) {
  TempDir dir;
  {
    platform::FileLock lock(dir.File("QLEXOR.LCK"));
    EXPECT_TRUE(dir.Exists("QLEXOR.LCK"));
    EXPECT_FALSE(LockIsFree(dir.File("QLEXOR.LCK")));
  }
  EXPECT_TRUE(LockIsFree(dir.File("QLEXOR.LCK")));
}

TEST(FileLockTest, FindsTheLockFileWithoutRegardToCase) {
  TempDir dir;
  dir.Write("qlexor.lck", "");
  platform::FileLock lock(dir.File("QLEXOR.LCK"));
  EXPECT_FALSE(LockIsFree(dir.File("qlexor.lck")));
  EXPECT_FALSE(dir.Exists("QLEXOR.LCK"));
}

// Whether some process waits for an OFD lock now (a "->" line of /proc/locks).
bool SomeoneWaitsForALock() {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) return true;
  }
  return false;
}

TEST(FileLockTest, SecondLockWaitsForTheFirst) {
  TempDir dir;
  const std::string path = dir.File("QLEXOR.LCK");
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  // The child is forked before the lock is taken, so it shares no open file
  // with the parent's lock.
  const pid_t child = fork();
  if (child == 0) {
    char mark = 0;
    if (read(locked[0], &mark, 1) != 1) _exit(2);
    platform::FileLock second(path);  // waits until the parent lets go
    std::ifstream marker(dir.File("MARK"));
    std::string text;
    std::getline(marker, text);
    _exit(text == "released" ? 0 : 1);
  }
  auto first = std::make_unique<platform::FileLock>(path);
  ASSERT_EQ(write(locked[1], "L", 1), 1);
  // Let go only once the child is seen waiting for the lock.
  for (int i = 0; i < 10000 && !SomeoneWaitsForALock(); ++i) usleep(1000);
  dir.Write("MARK", "released");
  first.reset();
  int status = 0;
  waitpid(child, &status, 0);
  close(locked[0]);
  close(locked[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A lock wait in a child while this process holds the lock: once the child
// is seen waiting, a hang-up signal ends its wait at once, without the lock.
void ExpectAHangUpToEndTheWait(const std::function<void(const std::string&)>& take,
                               bool (*seenWaiting)(pid_t, int), int signal) {
  TempDir dir;
  const std::string path = dir.File("QLEXOR.LCK");
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  // Forked before the lock is taken, so that the child shares no open file
  // with the parent's lock.
  const pid_t child = fork();
  if (child == 0) {
    platform::InstallHangupHandlers();
    char mark = 0;
    if (read(locked[0], &mark, 1) != 1) _exit(2);
    try {
      take(path);
    } catch (const platform::HangupWhileWaiting&) {
      _exit(LockIsFree(path) ? 3 : 0);  // the parent's lock still stands
    } catch (...) {
      _exit(4);
    }
    _exit(1);  // got the lock
  }
  auto first = std::make_unique<platform::FileLock>(path);
  ASSERT_EQ(write(locked[1], "L", 1), 1);
  close(locked[0]);
  close(locked[1]);
  ASSERT_TRUE(seenWaiting(child, 10));
  kill(child, signal);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 2000 && ended == 0; ++i) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(1000);
  }
  first.reset();  // a child still waiting gets the lock now
  if (ended == 0) waitpid(child, &status, 0);
  EXPECT_NE(ended, 0) << "the wait went on until the lock was let go";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A door hung up by its board while another node holds the lock stops
// waiting at once, without the lock.
TEST(FileLockTest, AHangUpSignalEndsTheWait) {
  ExpectAHangUpToEndTheWait([](const std::string& path) { platform::FileLock second(path); },
                            testsupport::WaitUntilWaitingInFcntl, SIGTERM);
}

// A wait that moves a hand-driven clock by its whole time-out instead of
// sleeping, after doing what the test has it do at that call.
class ClockMovingWait final : public platform::EventWait {
 public:
  explicit ClockMovingWait(platform::ManualClock& clock) : stepper_(clock) {}
  void WaitOn(std::span<platform::Watched>, std::chrono::milliseconds timeout) override {
    atCall(++calls);
    stepper_.Advance(timeout.count());
    moved += timeout;
  }
  std::function<void(int)> atCall = [](int) {};
  int calls = 0;
  std::chrono::milliseconds moved{0};

 private:
  testsupport::ClockStepper stepper_;
};

// A lock held by a process that hangs costs a patient waiter its patience
// and no more, even across midnight.
TEST(FileLockTest, AWaitWithPatienceGivesUpWhenItsTimeIsUp) {
  TempDir dir;
  const std::string path = dir.File("QLEAGUE.LCK");
  const platform::FileLock stuck(path);
  for (const double second : {0.0, 59.5}) {
    SCOPED_TRACE(second);
    platform::ManualClock clock(platform::LocalTime{2026, 3, 14, 23, 59, static_cast<int>(second),
                                                    second - static_cast<int>(second)});
    ClockMovingWait wait(clock);
    EXPECT_THROW(platform::FileLock(path, {clock, wait, std::chrono::milliseconds(1000)}),
                 platform::LockStillHeld);
    EXPECT_EQ(wait.moved, std::chrono::milliseconds(1000));
    EXPECT_FALSE(LockIsFree(path)) << "still the other's";
  }
}

TEST(FileLockTest, AWaitWithPatienceTakesTheLockOnceItIsLetGo) {
  TempDir dir;
  const std::string path = dir.File("QLEAGUE.LCK");
  auto other = std::make_unique<platform::FileLock>(path);
  platform::ManualClock clock(platform::LocalTime{2026, 3, 14, 12, 0, 0, 0.0});
  ClockMovingWait wait(clock);
  wait.atCall = [&](int call) {
    if (call == 3) other.reset();
  };
  {
    const platform::FileLock lock(path, {clock, wait, std::chrono::milliseconds(1000)});
    EXPECT_EQ(wait.calls, 3);
    EXPECT_LT(wait.moved, std::chrono::milliseconds(1000));
    EXPECT_FALSE(LockIsFree(path));
  }
  EXPECT_TRUE(LockIsFree(path));
  // A free lock is taken without a wait.
  const platform::FileLock again(path, {clock, wait, std::chrono::milliseconds(1000)});
  EXPECT_EQ(wait.calls, 3);
}

// The patient wait sleeps in the event wait, and a hang-up wakes it at once:
// long before its patience is out, without the lock.
TEST(FileLockTest, AHangUpSignalEndsAWaitWithPatienceAtOnce) {
  ExpectAHangUpToEndTheWait(
      [](const std::string& path) {
        platform::SystemClock clock;
        platform::PollWait wait;
        platform::FileLock second(path, {clock, wait, std::chrono::minutes(10)});
      },
      testsupport::WaitUntilWaitingInPoll, SIGHUP);
}

int killAtStep = 0;
int stepsSeen = 0;

int KillAtTheChosenStep(platform::FileStep) {
  if (++stepsSeen == killAtStep) raise(SIGKILL);
  return 0;
}

constexpr int kStepNeverReached = 200;

// A new file that others look at as soon as it is there (a secret key, a
// mailer's busy flag naming its process) appears with its whole content or
// not at all, wherever the process making it is killed.
TEST(NewFileTest, AppearsWholeOrNotAtAllWhereverItsMakerIsKilled) {
  int step = 1;
  for (;; ++step) {
    TempDir dir;
    const std::string flag = dir.File("00010002.bsy");
    const int code = testsupport::ErrorInChild([&] {
      killAtStep = step;
      stepsSeen = 0;
      platform::testseam::SetFaultHook(KillAtTheChosenStep);
      platform::CreateNewFile(flag, "4242\n", platform::NewFileAccess::kShared);
      if (stepsSeen < step) _exit(kStepNeverReached);
    });
    if (code == kStepNeverReached) break;
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(code, -SIGKILL);
    const std::set<std::string> names = Names(dir.path());
    EXPECT_TRUE(names.empty() || (names == std::set<std::string>{"00010002.bsy"} &&
                                  dir.Read("00010002.bsy") == "4242\n"))
        << (names.empty() ? "" : *names.begin() + ": \"" + dir.Read(*names.begin()) + "\"");
  }
  EXPECT_GT(step, 1) << "no step was tried";
}

TEST(NewFileTest, ANameTakenIsLeftAsItIs) {
  TempDir dir;
  dir.Write("QLEAGUE.KEY", "theirs");
  EXPECT_FALSE(platform::CreateNewFile(dir.File("QLEAGUE.KEY"), "mine", platform::NewFileAccess::kOwnerOnly));
  EXPECT_EQ(dir.Read("QLEAGUE.KEY"), "theirs");
  EXPECT_TRUE(platform::CreateNewFile(dir.File("KEY2"), "mine", platform::NewFileAccess::kOwnerOnly));
  EXPECT_EQ(dir.Read("KEY2"), "mine");
  struct stat info {};
  ASSERT_EQ(stat(dir.File("KEY2").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
