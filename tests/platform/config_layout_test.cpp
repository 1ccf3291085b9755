// The configuration file's layout as both programs read it: the seven-line
// form front to back, the nine-line form of a board with GTUSER.BBS, and how
// a reader takes a line's blanks.
#include "platform/config_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/text_lines.h"
#include "support/child_run.h"

namespace {

using platform::ConfigText;
using testsupport::ErrorOf;
using platform::TextLines;
using platform::ValueBlanks;

// A file as the editor leaves it after ESC: every value padded with blanks
// to its field's width (40, 40, 20, 20, 3, 12 and 3).
const std::string kPaddedFile =
    std::string("C:\\PCB\\PCBOARD.SYS") + std::string(22, ' ') + "\r\n" +
    "The Lexicon BBS" + std::string(25, ' ') + "\r\n" + "Ada" + std::string(17, ' ') + "\r\n" +
    "Lovelace" + std::string(12, ' ') + "\r\n" + "5  \r\n" + "0" + std::string(11, ' ') +
    "\r\n" + "3  \r\n";

TEST(ConfigLayout, TheSevenLineFormReadFrontToBackWithItsBlanks) {
  TextLines config(kPaddedFile);
  const platform::ConfigSessionLines session = platform::ReadConfigSessionLines(config);
  EXPECT_EQ(session.dropFile.size(), 40u);
  EXPECT_EQ(session.bbsName, "The Lexicon BBS" + std::string(25, ' '));
  EXPECT_EQ(session.sysopFirstName, "Ada" + std::string(17, ' '));
  EXPECT_EQ(session.sysopLastName, "Lovelace" + std::string(12, ' '));
  const platform::ConfigGameLines game = platform::ReadConfigGameLines(config);
  EXPECT_EQ(game.playsPerDay, "5  ");
  EXPECT_EQ(platform::ConfigNumber(game.reservedNumber), 0);
  EXPECT_EQ(platform::ConfigNumber(game.minPlays), 3);
  EXPECT_TRUE(config.AtEnd());
}

// With GTUSER.BBS the port and the node stand between the session's lines
// and the game's, which are then lines 7 to 9.
TEST(ConfigLayout, TheGtUserFormHasThePortAndTheNodeBeforeTheGameLines) {
  TextLines config(
      "C:\\GT\\GTUSER.BBS\r\nGT Board\r\nAda\r\nLovelace\r\n2\r\n3\r\n5\r\n0\r\n1\r\n");
  platform::ReadConfigSessionLines(config);
  const platform::ConfigGtUserLines gtUser = platform::ReadConfigGtUserLines(config);
  EXPECT_EQ(gtUser.comPort, "2");
  EXPECT_EQ(gtUser.node, "3");
  const platform::ConfigGameLines game = platform::ReadConfigGameLines(config);
  EXPECT_EQ(game.playsPerDay, "5");
  EXPECT_EQ(game.reservedNumber, "0");
  EXPECT_EQ(game.minPlays, "1");
}

// A port or node line the file does not have is none (the session keeps its
// value); the game's lines then run past the end.
TEST(ConfigLayout, AGtUserFileThatEndsEarlyHasNoPortOrNoNode) {
  struct Case {
    const char* text;
    bool port;
    bool node;
  };
  const Case cases[] = {
      {"G\r\nB\r\nF\r\nL\r\n", false, false},
      {"G\r\nB\r\nF\r\nL\r\n2\r\n", true, false},
      {"G\r\nB\r\nF\r\nL\r\n2\r\n3", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLines config(c.text);
    platform::ReadConfigSessionLines(config);
    const platform::ConfigGtUserLines gtUser = platform::ReadConfigGtUserLines(config);
    EXPECT_EQ(gtUser.comPort.has_value(), c.port);
    EXPECT_EQ(gtUser.node.has_value(), c.node);
    EXPECT_EQ(ErrorOf([&] { platform::ReadConfigGameLines(config); }),
              platform::errc::kInputPastEnd);
  }
}

TEST(ConfigLayout, FewerThanTheSessionsFourLinesIsInputPastEnd) {
  TextLines config("C:\\PCB\\PCBOARD.SYS\r\nThe Board\r\nAda\r\n");
  EXPECT_EQ(ErrorOf([&] { platform::ReadConfigSessionLines(config); }),
            platform::errc::kInputPastEnd);
}

TEST(ConfigLayout, BlanksOfAValueByTheReadersRule) {
  struct Case {
    const char* line;
    ValueBlanks blanks;
    const char* value;
  };
  const Case cases[] = {
      {"  The Lexicon BBS   ", ValueBlanks::kBothEndsRemoved, "The Lexicon BBS"},
      {"  The Lexicon BBS   ", ValueBlanks::kEndRemoved, "  The Lexicon BBS"},
      {"  The Lexicon BBS   ", ValueBlanks::kKept, "  The Lexicon BBS   "},
      {"   ", ValueBlanks::kBothEndsRemoved, ""},
      {"   ", ValueBlanks::kEndRemoved, ""},
      {"Ada Lovelace", ValueBlanks::kBothEndsRemoved, "Ada Lovelace"},  // blanks inside stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigText(c.line, c.blanks), c.value) << '"' << c.line << '"';
  }
}

}  // namespace
