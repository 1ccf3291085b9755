// The rules the drop-file readers share: the port text rule, the
// connect-speed codes and the guard before a drop file is opened.
#include "dropfiles/drop_file_reader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "dropfiles/door_sys.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace {

using dropfiles::DoorSession;

TEST(PortTextTest, NumberAfterTheFirstThreeCharacters) {
  struct Case {
    const char* text;
    int port;
    bool local;
  };
  const Case cases[] = {
      {"COM1", 1, false},  {"COM1:", 1, false}, {"COM2", 2, false},  {"COM15", 15, false},
      {"com3", 3, false},  {"COM0", 0, true},   {"COM0:", 0, true},  {"COM16", 0, true},
      {"COM", 0, true},    {"COMX", 0, true},   {"COM-1", 0, true},
  };
  for (const Case& c : cases) {
    DoorSession session;
    session.ConnectSpeed = "2400";
    dropfiles::ApplyPortText(session, c.text);
    EXPECT_EQ(session.ComPort, c.port) << c.text;
    EXPECT_EQ(session.LocalMode, c.local) << c.text;
    EXPECT_EQ(session.ConnectSpeed, c.local ? "LOCAL" : "2400") << c.text;
  }
}

TEST(PortTextTest, ShorterThanThreeCharactersIsIllegalFunctionCall) {
  for (const char* text : {"", "C", "CO"}) {
    DoorSession session;
    try {
      dropfiles::ApplyPortText(session, text);
      ADD_FAILURE() << "no error for \"" << text << '"';
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), 5);
    }
  }
}

TEST(ConnectSpeedTest, EachCodeStandsForItsSpeed) {
  struct Case {
    const char* code;
    const char* speed;
  };
  const Case cases[] = {
      {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropfiles::ConnectSpeedFromCode(c.code), c.speed);
  }
}

TEST(ConnectSpeedTest, OtherValuesAreKept) {
  for (const char* value : {"7", "14400", "", "38400", " 0"}) {
    EXPECT_EQ(dropfiles::ConnectSpeedFromCode(value), value);
  }
}

TEST(RequireDropFileTest, ReadableFilePassesSilently) {
  testsupport::TempDir dir;
  dir.Write("door.sys", "COM1:\r\n");
  int notices = 0;
  dropfiles::RequireDropFile(dir.File("DOOR.SYS"), dropfiles::location::kDoorSys,
                             [&] { ++notices; });
  EXPECT_EQ(notices, 0);
}

// A path with no file is "file not found"; one that names something other
// than a regular file (a directory, a FIFO nobody writes, a link to an
// endless device) is "path/file access error" at once, never a wait in an
// open or an endless read.
TEST(RequireDropFileTest, UnreadableFileShowsTheNoticeThenItsError) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("FIFO.SYS").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("ZERO.SYS"));
  const std::pair<std::string, int> cases[] = {
      {dir.File("DOOR.SYS"), platform::errc::kFileNotFound},
      {dir.File("NODIR/DOOR.SYS"), platform::errc::kFileNotFound},
      {dir.path(), platform::errc::kFileAccessError},
      {dir.File("FIFO.SYS"), platform::errc::kFileAccessError},
      {dir.File("ZERO.SYS"), platform::errc::kFileAccessError},
  };
  for (const auto& [path, code] : cases) {
    int notices = 0;
    try {
      dropfiles::RequireDropFile(path, dropfiles::location::kDoorSys, [&] { ++notices; });
      ADD_FAILURE() << "no error for " << path;
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), code) << path;
      EXPECT_EQ(error.location(), 30) << path;
    }
    EXPECT_EQ(notices, 1) << path;
  }
}

}  // namespace
