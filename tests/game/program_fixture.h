// A whole door program run in a test: a temporary door directory, a
// headless local console whose keyboard plays a script (and can take a
// picture of the screen when a key is read), a hand-driven clock and a wait
// that moves it instead of sleeping. Local mode sends nothing to a caller.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "doorkit/door.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/local_console.h"
#include "platform/screen_model.h"
#include "records/player_record.h"
#include "support/memory_line.h"
#include "support/step_wait.h"
#include "support/temp_dir.h"

namespace gametest {

// The text of a row of a saved screen, columns first to last.
inline std::string PictureRow(const platform::SavedScreen& s, int row, int first = 1,
                              int last = platform::kScreenColumns) {
  std::string text;
  for (int c = first; c <= last; ++c) {
    text += static_cast<char>(s[static_cast<std::size_t>((row - 1) * platform::kScreenColumns + c - 1)].ch);
  }
  return text;
}
inline platform::Cell PictureCell(const platform::SavedScreen& s, int row, int column) {
  return s[static_cast<std::size_t>((row - 1) * platform::kScreenColumns + column - 1)];
}

// One player record of "QLEXOR.USR", blank reserved bytes.
inline std::string PlayerRecordBytes(const std::string& name, const std::string& playsToday,
                                     const std::string& date, const std::string& high,
                                     const std::string& plays, const std::string& points) {
  const records::PlayerRecordBytes bytes = records::FormatPlayerRecord(
      {.Name = name, .PlaysToday = playsToday, .LastPlayDate = date, .HighPoints = high,
       .TotalPlays = plays, .TotalPoints = points});
  return std::string(bytes.begin(), bytes.end());
}

class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() : here(dir.path()) { keys.screen = &console.screen(); }

  // A door directory: configuration with the given plays-per-day line, a
  // dictionary, a help text.
  void WriteDoorFiles(const std::string& playsPerDay = "5") {
    dir.Write("QLEXOR.CFG", "C:\\BBS\\DOOR.SYS\r\nTest Board  \r\nAda\r\nLovelace\r\n" +
                                playsPerDay + "\r\n0\r\n1\r\n");
    dir.Write("QLEXOR.Dic", "CAT\r\nTOP\r\nPIG\r\n");
    dir.Write("QLEXOR.HLP", "How to play\r\n");
  }

  // The record fields of the player file's first record.
  std::string StoredField(records::PlayerField field) {
    std::string file = dir.Read("QLEXOR.USR");
    if (file.size() < records::kPlayerRecordLength) return "<no record>";
    return file.substr(field.offset, field.width);
  }
  std::string StoredPlaysToday() { return StoredField(records::kPlaysTodayField); }
  std::string StoredTotalPlays() { return StoredField(records::kTotalPlaysField); }

  testsupport::TempDir dir;
  testsupport::ChangeDirectory here;
  testsupport::ScriptedKeyboard keys;
  platform::LocalConsole console{keys};
  platform::ManualClock clock{platform::LocalTime{2024, 3, 14, 12, 0, 0, 0.0}};
  testsupport::StepWait wait{clock, keys};
  testsupport::MemoryLine line;
  doorkit::Door door{doorkit::DoorServices{console, line, clock, wait}};
};

}  // namespace gametest
