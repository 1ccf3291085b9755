// Reading and writing the seven-line configuration file in a real directory.
#include "config-editor/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "support/temp_dir.h"

namespace configeditor {
namespace {

using testsupport::TempDir;

// Lists the bare names of the temporary directory's entries, so a test can tell whether loading or
// saving created, renamed or left behind a file.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Calls LoadConfiguration only to see it fail: returns the code of the platform::RuntimeError it
// throws, or 0 when it loads without one; any other exception type passes straight through.
int ErrorCodeOf(const std::string& path) {
  try {
    LoadConfiguration(path);
  } catch (const platform::RuntimeError& error) {
    return error.code();
  }
  return 0;
}

TEST(ConfigFileTest, SevenLinesGoToTheFieldsWithLineSixKeptAside) {
  // Seven CR LF lines: line six (" 1.5") goes to reserved and the other six fill fields in order,
  // so line seven "3" becomes fields[5]; leading and trailing blanks inside a value are kept as
  // they stand.
  const Configuration config = ParseConfiguration(
      "C:\\PCB\\PCBOARD.SYS\r\n The Board  \r\nJohn\r\nDoe\r\n05\r\n 1.5\r\n3\r\n");
  const FieldEditor::Values expected = {"C:\\PCB\\PCBOARD.SYS", " The Board  ", "John", "Doe",
                                        "05", "3"};
  EXPECT_EQ(config.fields, expected);
  EXPECT_EQ(config.reserved, " 1.5");
}

TEST(ConfigFileTest, LinesEndedByLineFeedsAloneReadTheSame) {
  // With LF alone the mapping is unchanged: line five is fields[4], line six is reserved, line
  // seven is fields[5].
  const Configuration config = ParseConfiguration("a\nb\nc\nd\n5\n6\n7\n");
  EXPECT_EQ(config.fields[4], "5");
  EXPECT_EQ(config.reserved, "6");
  EXPECT_EQ(config.fields[5], "7");
}

TEST(ConfigFileTest, FewerThanSevenLinesIsInputPastEnd) {
  // Six complete lines, and a single line with no ending at all, both fall short of seven; each
  // must throw code 62 instead of returning partial values.
  for (const char* text : {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", "one line"}) {
    SCOPED_TRACE(text);
    try {
      ParseConfiguration(text);
      ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
      EXPECT_EQ(error.code(), 62);
    }
  }
}

TEST(ConfigFileTest, WritesTheSevenLinesInFileOrderWithCrLf) {
  Configuration config;
  config.fields = {"DOOR.SYS", "BBS", "Jo", "Doe", "5", "2"};
  config.reserved = "0";
  // Writing puts reserved between fields[4] and fields[5] and closes every line with CR LF, so a
  // default Configuration gives seven empty lines.
  EXPECT_EQ(ConfigurationText(config), "DOOR.SYS\r\nBBS\r\nJo\r\nDoe\r\n5\r\n0\r\n2\r\n");
  EXPECT_EQ(ConfigurationText(Configuration{}), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(ConfigFileTest, MissingFileGivesEmptyValuesAndIsNotCreatedYet) {
  TempDir dir;
  // A missing file yields empty values rather than an error, and the directory stays empty, so
  // loading alone never creates the file.
  const Configuration config = LoadConfiguration(dir.File("NEW.CFG"));
  EXPECT_EQ(config.fields, FieldEditor::Values{});
  EXPECT_EQ(config.reserved, "");
  EXPECT_TRUE(Names(dir).empty());
}

TEST(ConfigFileTest, EmptyFileGivesEmptyValues) {
  TempDir dir;
  dir.Write("EMPTY.CFG", "");
  EXPECT_EQ(LoadConfiguration(dir.File("EMPTY.CFG")).fields, FieldEditor::Values{});
}

TEST(ConfigFileTest, NamesThatCannotBeOpenedOrCreatedAreReportedAtOnce) {
  TempDir dir;
  dir.Write("PLAIN.TXT", "x");
  // A missing directory, and a directory part that is really a plain file, both give 76; a
  // 304-character name gives 64; none of the three leaves a file behind.
  EXPECT_EQ(ErrorCodeOf(dir.File("NOSUCH/QLEXOR.CFG")), 76);
  EXPECT_EQ(ErrorCodeOf(dir.File("PLAIN.TXT/QLEXOR.CFG")), 76);
  EXPECT_EQ(ErrorCodeOf(dir.File(std::string(300, 'A') + ".CFG")), 64);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"PLAIN.TXT"});
}

TEST(ConfigFileTest, CapitalNameFindsTheFileWhateverItsCaseAndRewritesIt) {
  TempDir dir;
  dir.Write("qlexor.Cfg", "a\r\nb\r\nc\r\nd\r\n5\r\n6\r\n7\r\n");
  // Asking for QLEXOR.CFG finds qlexor.Cfg, and the save then rewrites that same file under its
  // existing name instead of adding a second one.
  Configuration config = LoadConfiguration(dir.File("QLEXOR.CFG"));
  EXPECT_EQ(config.fields[0], "a");
  config.fields[0] = "DOOR.SYS";
  SaveConfiguration(dir.File("QLEXOR.CFG"), config);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"qlexor.Cfg"});
  EXPECT_EQ(dir.Read("qlexor.Cfg"), "DOOR.SYS\r\nb\r\nc\r\nd\r\n5\r\n6\r\n7\r\n");
}

TEST(ConfigFileTest, ShortFileIsReportedAndLeftAsItWas) {
  TempDir dir;
  dir.Write("SHORT.CFG", "a\r\nb\r\nc\r\n");
  // Three lines are too few: the load fails with 62 and the file's bytes stay unchanged.
  EXPECT_EQ(ErrorCodeOf(dir.File("SHORT.CFG")), 62);
  EXPECT_EQ(dir.Read("SHORT.CFG"), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace configeditor
