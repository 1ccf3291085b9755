#include "game/dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/text_lines.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"

namespace {

std::string TextOf(const std::string& fileText) {
  platform::TextLines lines(fileText);
  game::Dictionary dictionary;
  dictionary.AppendItems(lines);
  return dictionary.Text();
}

TEST(Dictionary, TextOfTheFile) {
  struct Case {
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"CAT\r\nDOG\r\nZAX\r\n", "/CAT/DOG/ZAX"},
      {"CAT\r\nDOG\r\nZAX", "/CAT/DOG/ZAX"},       // last line without a line end
      {"CAT\r\n\r\nDOG\r\n", "/CAT//DOG"},          // an empty line: an empty item
      {"  CAT\r\nDOG  \r\n", "/CAT/DOG  "},         // blanks before skipped, after kept
      {"CAT,DOG\r\nZAX\r\n", "/CAT/DOG/ZAX"},       // a comma ends an item too
      {"cat\r\nDOG\r\n", "/cat/DOG"},               // case kept
      {"CAT\nDOG\n", "/CAT/DOG"},                   // lines edited on Linux
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.file), c.text) << c.file;
}

TEST(Dictionary, WordCheckIsASubstringSearch) {
  struct Case {
    const char* file;
    const char* word;
    bool accepted;
  };
  const Case cases[] = {
      {"CAT\r\nDOG\r\nZAX\r\n", "DOG", true},
      {"CAT\r\nDOG\r\nZAX\r\n", "ZAX", true},
      {"CAT\r\nDOG\r\nZAX\r\n", "ATD", false},  // across entries: a "/" between
      {"CAT\r\nDOG\r\nZAX\r\n", "PIG", false},
      {"CATS\r\n", "CAT", true},
      {"CATS\r\n", "ATS", true},
      {"CATS\r\n", "DOG", false},
      {"cat\r\n", "CAT", false},  // small letters never match dealt capitals
      {"CAT\r\n\r\nDOG\r\n", "DOG", true},
      {"CAT\r\n\r\nDOG\r\n", "CAT", true},
  };
  for (const Case& c : cases) {
    platform::TextLines lines(c.file);
    game::Dictionary dictionary;
    dictionary.AppendItems(lines);
    EXPECT_EQ(dictionary.Accepts(c.word), c.accepted) << c.word << " in " << dictionary.Text();
  }
}

TEST(Dictionary, AnEmptyFileIsInputPastEnd) {
  platform::TextLines lines("");
  game::Dictionary dictionary;
  try {
    dictionary.AppendItems(lines);
    FAIL() << "an empty dictionary was read";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.code(), platform::errc::kInputPastEnd);
  }
}

TEST(Dictionary, NoBoundOnTheLengthOfTheText) {
  // 9,000 entries of three letters: 36,000 characters, more than a 32,767
  // character string would have held.
  std::string file;
  for (int i = 0; i < 9000; ++i) {
    file += static_cast<char>('A' + i % 26);
    file += static_cast<char>('A' + (i / 26) % 26);
    file += static_cast<char>('A' + (i / 676) % 26);
    file += "\r\n";
  }
  platform::TextLines lines(file);
  game::Dictionary dictionary;
  dictionary.AppendItems(lines);
  EXPECT_EQ(dictionary.Text().size(), 36000u);
  // The last entry: i = 8999 gives 'A' + 3, 'A' + 8, 'A' + 13 = D I N.
  EXPECT_TRUE(dictionary.Accepts("DIN"));
}

// Loading from the door directory, with the notice over the board.
class DictionaryLoad : public testsupport::DoorFixture {
 protected:
  DictionaryLoad() : here(dir.path()) { SetFlags(true, true, true, true); }
  int LoadError() {
    try {
      game::LoadDictionary(screen, dictionary);
    } catch (const platform::RuntimeError& error) {
      return error.code();
    }
    return 0;
  }
  testsupport::TempDir dir;
  testsupport::ChangeDirectory here;
  game::GameScreen screen{door.screen};
  game::Dictionary dictionary;
};

TEST_F(DictionaryLoad, ReadsTheFileOnceAndRemovesTheNotice) {
  dir.Write("QLEXOR.Dic", "CAT\r\nDOG\r\n");
  EXPECT_EQ(LoadError(), 0);
  EXPECT_EQ(dictionary.Text(), "/CAT/DOG");
  // The notice area is painted red again: black on red blanks.
  EXPECT_EQ(RowText(8, 29, 49), std::string(21, ' '));
  EXPECT_EQ(platform::Background(At(8, 32).attr), 4);
  EXPECT_EQ(platform::Background(At(10, 49).attr), 4);
  // A second load reads nothing: the text is no longer empty.
  dir.Write("QLEXOR.Dic", "PIG\r\n");
  EXPECT_EQ(LoadError(), 0);
  EXPECT_EQ(dictionary.Text(), "/CAT/DOG");
}

TEST_F(DictionaryLoad, FindsTheFileWhateverTheCaseOfItsName) {
  dir.Write("qlexor.dic", "ZAX\r\n");
  EXPECT_EQ(LoadError(), 0);
  EXPECT_TRUE(dictionary.Accepts("ZAX"));
}

TEST_F(DictionaryLoad, AMissingFileIsFileNotFound) {
  EXPECT_EQ(LoadError(), platform::errc::kFileNotFound);
}

TEST_F(DictionaryLoad, AnEmptyFileIsInputPastEnd) {
  dir.Write("QLEXOR.Dic", "");
  EXPECT_EQ(LoadError(), platform::errc::kInputPastEnd);
}

}  // namespace
