// What the drop-file tests share: a temporary directory that holds the
// board's file, a hand-driven clock, a session pointed at the file, the
// reader's context (its notices counted), and texts of lines put together and
// taken apart.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_kinds.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace testsupport {

class DropFileFixture : public ::testing::Test {
 protected:
  // The board's file, written under `diskName` (the case a board uses on
  // disk); the session names it `pathName`, in capitals as start-up does.
  void PutDropFile(const std::string& diskName, const std::string& bytes,
                   const std::string& pathName);
  void PutDropFile(const std::string& name, const std::string& bytes) {
    PutDropFile(name, bytes, name);
  }
  dropfiles::ReaderContext Context();
  void SetTime(int hour, int minute);

  // The lines, each ended by CR LF.
  static std::string CrLf(const std::vector<std::string>& lines);
  // The lines of a text whose lines end with CR LF or LF.
  static std::vector<std::string> LinesOf(const std::string& text);
  // The lines of a file the door wrote; a line not ended by CR LF fails.
  static std::vector<std::string> WrittenLinesOf(const std::string& bytes);
  // The bytes of a file outside the temporary directory (a sample).
  static std::string FileBytes(const std::string& path);

  TempDir dir;
  platform::ManualClock clock{platform::LocalTime{1994, 3, 14, 15, 0, 0, 0.0}};
  dropfiles::DoorSession session;
  int notices = 0;
};

}  // namespace testsupport
