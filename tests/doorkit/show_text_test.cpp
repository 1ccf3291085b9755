// The positioned text output: the exact bytes the caller receives, the
// tracked cursor afterwards, and what the local console shows.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "doorkit/screen_message.h"
#include "platform/screen_model.h"
#include "support/door_fixture.h"

namespace {

using testsupport::DoorFixture;

// The escape byte that opens every sequence; expected strings are built as E + "[row;columnf" and
// so on, so each sequence reads in the literal the way the caller receives it.
const std::string E = "\x1b";

// One row of the byte table: the request, the session flags and tracked cursor it starts from, and
// what must come out. Designated initializers must follow the declaration order, so the cases list
// the request first, then ansi, local, colour, startRow, startColumn, expected, endRow and
// endColumn.
struct ShowTextCase {
  // Becomes the test's name through the lambda at the instantiation, so it must be unique and use
  // only letters, digits and underscores, as gtest requires of parameter names.
  const char* name;
  // Copied into a local before ShowText sees it, because ShowText takes the request by reference
  // and can rewrite its text, as the case-mode test shows.
  doorkit::ScreenMessage request;
  // Session and tracked cursor before the call.
  bool ansi = true, local = false, colour = true;
  // Written into door.cursor before the call. They decide where a request leaves a coordinate
  // open: a column of 0 keeps startColumn (row 5, column 17 in Column0KeepsTheTrackedColumn), the
  // 81-character centred text stays at column 30, and ThankYouMarkup, which gives no row, is
  // placed on startRow 20.
  int startRow = 1, startColumn = 1;
  // What the caller receives and where the tracked cursor stands afterwards.
  std::string expected;
  // The tracked cursor after the call: the start column plus the characters that reach the screen,
  // capped at 80 (78 + 6 gives 80, not 84), and column 1 of the next row after a line break.
  // Consumed markup is not counted, so "a*@b" ends at column 3 even in the coloured form that
  // sends all four bytes, while the lone "@" of "mail@host" counts (1 + 9 = 10).
  int endRow = 0, endColumn = 0;
};

// gtest builds a fresh DoorFixture for each parameter row, so no bytes or cursor state from one
// case reach the next.
class ShowTextBytes : public DoorFixture,
                      public ::testing::WithParamInterface<ShowTextCase> {};

TEST_P(ShowTextBytes, SendsExactBytesAndMovesTheTrackedCursor) {
  const ShowTextCase& c = GetParam();
  // The fourth flag, which the display-off test below clears, stays set here so the local screen
  // takes the text as well.
  SetFlags(c.ansi, c.local, c.colour, true);
  door.cursor.CursorRow = c.startRow;
  // Both coordinates are set rather than left to the fixture, because the expected bytes depend on
  // them wherever a case uses column 0, gives no row, or has a centring that falls back.
  door.cursor.CursorColumn = c.startColumn;
  // A non-const copy: GetParam returns a const row that every run shares, and ShowText may change
  // the text of what it is given.
  doorkit::ScreenMessage request = c.request;
  doorkit::ShowText(door.screen, request);
  // The whole output of this one call, from the position prefix to the closing ESC "[0m" and any
  // line break or bell after it.
  EXPECT_EQ(CallerBytes(), c.expected);
  EXPECT_EQ(door.cursor.CursorRow, c.endRow);
  EXPECT_EQ(door.cursor.CursorColumn, c.endColumn);
}

// Lengths on either side of a full 80-column row for the centring cases. The 79- and 80-character
// texts start at column 1, the 81-character one keeps the tracked column 30, and all three end at
// column 80 because of the cap. Shorter texts start at (80 - length) / 2 rounded down: "Hello"
// gives 75 / 2, so 37, and the 27 visible characters of the ENTER prompt give 26.
const std::string k79(79, 'x'), k80(80, 'x'), k81(81, 'x');

// Expected bytes worked out from the output rules: ESC "[" row ";" column "f",
// then the colour parts and the text, then ESC "[0m".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowTextBytes,
    ::testing::Values(
        ShowTextCase{.name = "PlainTextAtAPosition",
                     .request = {.text = "Hello", .foreground = 14, .background = 1, .row = 5,
                                 .column = 10, .colourCodes = true},
                     .expected = E + "[5;10f" + E + "[1;33;44mHello" + E + "[0m",
                     .endRow = 5, .endColumn = 15},
        ShowTextCase{.name = "EmptyTextOnlyPositions",
                     .request = {.text = "", .foreground = 7, .row = 5, .column = 10,
                                 .colourCodes = true},
                     .expected = E + "[5;10f" + E + "[0m",
                     .endRow = 5, .endColumn = 10},
        ShowTextCase{.name = "CentredShortText",
                     .request = {.text = "Hello", .foreground = 7, .row = 3, .centred = true,
                                 .colourCodes = true},
                     .expected = E + "[3;37f" + E + "[0;37;40mHello" + E + "[0m",
                     .endRow = 3, .endColumn = 42},
        ShowTextCase{.name = "Centred79StartsAtColumn1",
                     .request = {.text = k79, .foreground = 7, .row = 2, .centred = true,
                                 .colourCodes = true},
                     .startColumn = 30,
                     .expected = E + "[2;1f" + E + "[0;37;40m" + k79 + E + "[0m",
                     .endRow = 2, .endColumn = 80},
        ShowTextCase{.name = "Centred80StartsAtColumn1",
                     .request = {.text = k80, .foreground = 7, .row = 2, .centred = true,
                                 .colourCodes = true},
                     .startColumn = 30,
                     .expected = E + "[2;1f" + E + "[0;37;40m" + k80 + E + "[0m",
                     .endRow = 2, .endColumn = 80},
        ShowTextCase{.name = "Centred81KeepsItsColumn",
                     .request = {.text = k81, .foreground = 7, .row = 2, .centred = true,
                                 .colourCodes = true},
                     .startColumn = 30,
                     .expected = E + "[2;30f" + E + "[0;37;40m" + k81 + E + "[0m",
                     .endRow = 2, .endColumn = 80},
        ShowTextCase{.name = "Row30IsShownOnRow23",
                     .request = {.text = "A", .foreground = 7, .row = 30, .column = 4,
                                 .colourCodes = true},
                     .expected = E + "[23;4f" + E + "[0;37;40mA" + E + "[0m",
                     .endRow = 23, .endColumn = 5},
        ShowTextCase{.name = "Column0KeepsTheTrackedColumn",
                     .request = {.text = "B", .foreground = 2, .row = 5, .colourCodes = true},
                     .startRow = 3, .startColumn = 17,
                     .expected = E + "[5;17f" + E + "[0;32;40mB" + E + "[0m",
                     .endRow = 5, .endColumn = 18},
        ShowTextCase{.name = "ColourNotAllowedSendsVisibleTextOnly",
                     .request = {.text = "x@Hi@y", .foreground = 12, .background = 1, .blink = true,
                                 .row = 4, .column = 2, .colourCodes = true},
                     .colour = false,
                     .expected = E + "[4;2fxHiy" + E + "[0m",
                     .endRow = 4, .endColumn = 6},
        ShowTextCase{.name = "NonAnsiCallerGetsVisibleTextOnly",
                     .request = {.text = "a^b^c", .foreground = 12, .background = 1, .row = 4,
                                 .column = 4, .colourCodes = true},
                     .ansi = false,
                     .expected = "abc",
                     .endRow = 4, .endColumn = 7},
        ShowTextCase{.name = "LoneCodeCharacterIsOrdinaryText",
                     .request = {.text = "mail@host", .foreground = 7, .row = 1, .column = 1,
                                 .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[0;37;40mmail@host" + E + "[0m",
                     .endRow = 1, .endColumn = 10},
        ShowTextCase{.name = "LonePrefixedCodeStaysInTheColouredForm",
                     .request = {.text = "a*@b", .foreground = 7, .row = 1, .column = 1,
                                 .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[0;37;40ma*@b" + E + "[0m",
                     .endRow = 1, .endColumn = 3},
        ShowTextCase{.name = "LonePrefixedCodeLeavesTheVisibleForm",
                     .request = {.text = "a*@b", .foreground = 7, .row = 1, .column = 1,
                                 .colourCodes = true},
                     .colour = false,
                     .expected = E + "[1;1fab" + E + "[0m",
                     .endRow = 1, .endColumn = 3},
        ShowTextCase{.name = "Foreground16IsSteadyBrightWhite",
                     .request = {.text = "Z", .foreground = 16, .background = 5, .row = 2,
                                 .column = 2, .colourCodes = true},
                     .expected = E + "[2;2f" + E + "[1;37;45mZ" + E + "[0m",
                     .endRow = 2, .endColumn = 3},
        ShowTextCase{.name = "LineFeeds2GivesOneLineBreak",
                     .request = {.text = "Hi", .foreground = 7, .row = 4, .column = 1,
                                 .lineFeeds = 2, .colourCodes = true},
                     .expected = E + "[4;1f" + E + "[0;37;40mHi" + E + "[0m\r\n",
                     .endRow = 5, .endColumn = 1},
        ShowTextCase{.name = "BeepAddsTheBellAfterTheText",
                     .request = {.text = "Hi", .foreground = 7, .beep = true, .row = 4, .column = 1,
                                 .colourCodes = true},
                     .expected = E + "[4;1f" + E + "[0;37;40mHi" + E + "[0m\a",
                     .endRow = 4, .endColumn = 3},
        ShowTextCase{.name = "BeepInLocalModeSendsNothing",
                     .request = {.text = "Hi", .foreground = 7, .beep = true, .row = 4, .column = 1,
                                 .lineFeeds = 1, .colourCodes = true},
                     .local = true,
                     .expected = "",
                     .endRow = 5, .endColumn = 1},
        ShowTextCase{.name = "NormalColourBlinks",
                     .request = {.text = "Hi", .foreground = 4, .blink = true, .row = 1,
                                 .column = 1, .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[5;31;40mHi" + E + "[0m",
                     .endRow = 1, .endColumn = 3},
        ShowTextCase{.name = "BrightColourBlinksWithItsBoldSequenceFirst",
                     .request = {.text = "Hi", .foreground = 12, .blink = true, .row = 1,
                                 .column = 1, .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[1;31;40m" + E + "[5;31;40mHi" + E + "[0m",
                     .endRow = 1, .endColumn = 3},
        ShowTextCase{.name = "PressEnterMarkup",
                     .request = {.text = " Press (%}ENTER}) to Continue ", .foreground = 3,
                                 .background = 1, .row = 12, .centred = true, .colourCodes = true},
                     .expected = E + "[12;26f" + E + "[0;36;44m Press (" + E + "[0m" + E +
                         "[1;37;44m" + E + "[5;37;44mENTER" + E + "[0m" + E +
                         "[0;36;44m) to Continue " + E + "[0m",
                     .endRow = 12, .endColumn = 53},
        ShowTextCase{.name = "ThankYouMarkup",
                     .request = {.text = "Thank you for using ^Q-Lexor ^", .foreground = 14,
                                 .lineFeeds = 1, .centred = true, .colourCodes = true},
                     .startRow = 20,
                     .expected = E + "[20;26f" + E + "[1;33;40mThank you for using " + E + "[0m" +
                         E + "[1;31;40mQ-Lexor " + E + "[0m" + E + "[1;33;40m" + E + "[0m\r\n",
                     .endRow = 21, .endColumn = 1},
        ShowTextCase{.name = "DarkBlinkingStretch",
                     .request = {.text = "a*%@b@c", .foreground = 7, .row = 1, .column = 1,
                                 .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[0;37;40ma" + E + "[0m" + E + "[5;36;40mb" + E +
                         "[0m" + E + "[0;37;40mc" + E + "[0m",
                     .endRow = 1, .endColumn = 4},
        ShowTextCase{.name = "BlinkingTextKeepsBlinkingAfterAStretch",
                     .request = {.text = "a{b{c", .foreground = 2, .blink = true, .row = 1,
                                 .column = 1, .colourCodes = true},
                     .expected = E + "[1;1f" + E + "[5;32;40ma" + E + "[0m" + E + "[1;33;40mb" + E +
                         "[0m" + E + "[5;32;40mc" + E + "[0m",
                     .endRow = 1, .endColumn = 4},
        ShowTextCase{.name = "MarkupOffShowsCodeCharactersAsText",
                     .request = {.text = "a^b^c", .foreground = 7, .row = 1, .column = 1},
                     .expected = E + "[1;1f" + E + "[0;37;40ma^b^c" + E + "[0m",
                     .endRow = 1, .endColumn = 6},
        ShowTextCase{.name = "ColumnStopsAt80",
                     .request = {.text = "abcdef", .foreground = 7, .row = 1, .column = 78,
                                 .colourCodes = true},
                     .expected = E + "[1;78f" + E + "[0;37;40mabcdef" + E + "[0m",
                     .endRow = 1, .endColumn = 80}),
    [](const ::testing::TestParamInfo<ShowTextCase>& info) { return info.param.name; });

// Single-scenario checks that the byte table cannot make: the request's own text, the local cells
// and attributes, bells, and the tracked cursor after ClearScreen and CLREOL. The fixture's flags
// apply unless a test sets its own.
class ShowTextEffects : public DoorFixture {};

TEST_F(ShowTextEffects, CaseModeChangesTheCallersVariable) {
  // Capitals reach every letter, those inside the caret stretch too, so "^x^" becomes "^X^", and
  // the stretch goes out in bright red (1;31;40) while the text around it keeps the request's
  // colour.
  doorkit::ScreenMessage upper{.text = "abc^x^Z", .foreground = 7, .row = 1, .column = 1,
                               .caseMode = doorkit::CaseMode::kCapitals, .colourCodes = true};
  doorkit::ShowText(door.screen, upper);
  // Checked on the request itself: the change is written back into the caller's variable, not only
  // into what is sent.
  EXPECT_EQ(upper.text, "ABC^X^Z");
  doorkit::ScreenMessage lower{.text = "HeLLo 1", .foreground = 7, .row = 1, .column = 1,
                               .caseMode = doorkit::CaseMode::kSmallLetters, .colourCodes = true};
  doorkit::ShowText(door.screen, lower);
  EXPECT_EQ(lower.text, "hello 1");
  doorkit::ScreenMessage kept{.text = "HeLLo", .foreground = 7, .row = 1, .column = 1,
                              .caseMode = doorkit::CaseMode{2}, .colourCodes = true};
  doorkit::ShowText(door.screen, kept);
  EXPECT_EQ(kept.text, "HeLLo");
  // Each of the three calls sends its own position and its own closing ESC "[0m", so no colour
  // carries over from one call to the next. The first call alone goes out in three pieces: plain
  // "ABC", bright red "X", plain "Z".
  EXPECT_EQ(CallerBytes(), E + "[1;1f" + E + "[0;37;40mABC" + E + "[0m" + E +
                               "[1;31;40mX" + E + "[0m" + E + "[0;37;40mZ" + E + "[0m" + E +
                               "[1;1f" + E + "[0;37;40mhello 1" + E + "[0m" + E + "[1;1f" + E +
                               "[0;37;40mHeLLo" + E + "[0m");
}

TEST_F(ShowTextEffects, LocalConsoleShowsTheTextAndEndsInBrightWhite) {
  std::string text = "Go ^now^!";
  doorkit::ShowText(door.screen, {.text = text, .foreground = 14, .background = 1, .row = 3,
                                  .column = 5, .colourCodes = true});
  // The carets are consumed on the local screen, so the seven cells from column 5 to 11 hold only
  // the visible "Go now!".
  EXPECT_EQ(RowText(3, 5, 11), "Go now!");
  EXPECT_EQ(At(3, 5).attr, platform::Attribute(14, 1));
  // Column 8, the first letter inside the carets, is bright red (12) on the request's background
  // 1. Column 11, after the closing caret, is back to 14 on 1.
  EXPECT_EQ(At(3, 8).attr, platform::Attribute(12, 1));
  EXPECT_EQ(At(3, 11).attr, platform::Attribute(14, 1));
  // After the call the console's current attribute is 0x0F, bright white on black in the PC
  // attribute layout, whatever colours the text itself used.
  EXPECT_EQ(console.screen().TextAttribute(), 0x0F);
}

// With the display off the sysop's terminal shows nothing, but the screen
// kept behind it goes on following the caller's, to be saved and shown again.
TEST_F(ShowTextEffects, WithTheDisplayOffTheKeptScreenFollowsTheCaller) {
  SetFlags(true, false, true, false);
  std::string text = "Hidden";
  doorkit::ShowText(door.screen,
                    {.text = text, .foreground = 7, .row = 3, .column = 5, .colourCodes = true});
  // RowText still finds the text on the console's screen model although the fourth flag is off.
  EXPECT_EQ(RowText(3, 5, 10), "Hidden");
  // A search rather than an exact match: only that the caller still receives the text is checked,
  // whatever sequences surround it.
  EXPECT_NE(CallerBytes().find("Hidden"), std::string::npos);
}

TEST_F(ShowTextEffects, BeepInLocalModeRingsNoBellAnywhere) {
  // The second flag is local mode: the text still reaches the local screen, but no bell rings
  // there and not a single byte goes to the caller.
  SetFlags(true, true, true, true);
  std::string text = "Hi";
  doorkit::ShowText(door.screen, {.text = text, .foreground = 7, .beep = true, .row = 3,
                                  .column = 5, .colourCodes = true});
  EXPECT_EQ(console.screen().Bells(), 0);
  EXPECT_EQ(RowText(3, 5, 6), "Hi");
  EXPECT_EQ(CallerBytes(), "");
}

TEST_F(ShowTextEffects, BeepRingsOnlyTheCallersBell) {
  std::string text = "Hi";
  doorkit::ShowText(door.screen, {.text = text, .foreground = 7, .beep = true, .row = 3,
                                  .column = 5, .colourCodes = true});
  // In remote mode the bell goes only to the caller, as the "\a" after ESC "[0m" in
  // BeepAddsTheBellAfterTheText shows, and the console counts none.
  EXPECT_EQ(console.screen().Bells(), 0);
}

// The local screen shows what the caller's terminal shows: whether a text
// goes onto the local screen directly (the common output) or through the
// local interpreter (markup, blink, control bytes), the cells and the
// cursor are those the caller's bytes make of the screen as it stood.
struct LocalCase {
  const char* name;
  // Shown twice over a screen that already holds coloured cells.
  doorkit::ScreenMessage request;
  // Passed as the third flag, so ColoursNotAllowed turns colour off for both the local screen and
  // the bytes.
  bool colour = true;
};

class LocalScreenFollowsTheBytes : public DoorFixture,
                                   public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalScreenFollowsTheBytes, CellsAndCursorAreWhatTheCallersBytesMake) {
  SetFlags(true, false, GetParam().colour, true);
  // A screen with something on it already, in colours of its own.
  doorkit::ShowText(door.screen, {.text = std::string(200, '\xB0'), .foreground = 13,
                                  .background = 2, .row = 4, .column = 70});
  // The setup's 200 cells from row 4, column 70 run 11 on row 4, 80 each on rows 5 and 6, and 29
  // on row 7, so the cases on rows 4 to 7 write over coloured cells. This second model stands for
  // the caller's terminal and is fed only the bytes the caller receives.
  platform::ScreenModel callers;
  // The same window as the door's, so wrapping and any scroll past the last row happen at the same
  // place in both models.
  callers.SetWindow(1, doorkit::kLastWindowRow);
  // It starts from a copy of the console's cells, so both screens hold the same earlier output.
  callers.Restore(console.screen().Save());
  // The cursor is copied as well, because a request that gives no column, or a centred one that
  // falls back, writes wherever the cursor stands.
  callers.MoveCursor(console.screen().CursorRow(), console.screen().CursorColumn());
  // Drops the setup's bytes. Their effect is already in the copied screen, and replaying them
  // would write the setup a second time.
  ClearCallerBytes();
  // The second call lands on whatever the first one left, cells and cursor, so a mismatch that
  // appears only when ShowText follows itself is caught too. PastTheRowsEndWraps, 90 characters
  // from column 20, puts 61 on row 9 and wraps 29 onto row 10 both times.
  for (int repeat = 0; repeat < 2; ++repeat) {
    // A fresh copy on each pass, since ShowText may rewrite the text it is given.
    doorkit::ScreenMessage request = GetParam().request;
    doorkit::ShowText(door.screen, request);
  }
  // The caller's terminal starts from the state the last ESC "[0m" left.
  callers.SetTextAttribute(0x07);
  callers.Write(CallerBytes());
  for (int row = 1; row <= doorkit::kLastWindowRow; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      // ASSERT stops at the first differing cell, so a failure reports one row and column rather
      // than a message for every cell after it.
      ASSERT_EQ(console.screen().At(row, column), callers.At(row, column))
          << "row " << row << ", column " << column;
    }
  }
  // The cursors must agree too, or the next output sent without a position would land in different
  // places on the two screens.
  EXPECT_EQ(console.screen().CursorRow(), callers.CursorRow());
  EXPECT_EQ(console.screen().CursorColumn(), callers.CursorColumn());
}

// Only PlainText and Markup turn colour codes on, so in the other cases any markup character would
// be plain text. The out-of-range foreground 31 takes the bright-white path that ColourTable
// checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalScreenFollowsTheBytes,
    ::testing::Values(
        LocalCase{"PlainText", {.text = "Hello", .foreground = 14, .background = 1, .row = 5,
                                .column = 10, .colourCodes = 1}},
        LocalCase{"DarkColours", {.text = "dark", .foreground = 4, .background = 6, .row = 6,
                                  .column = 1}},
        LocalCase{"BrightWhiteForAnOutOfRangeColour",
                  {.text = "odd", .foreground = 31, .background = 9, .row = 7, .column = 3}},
        LocalCase{"EmptyTextOverColouredCells", {.text = "", .row = 4, .column = 75}},
        LocalCase{"PcCharactersAndLowGlyphs",
                  {.text = "\x01\xC9\xCD\xBB\x7F\x18\x1A", .foreground = 11, .row = 8,
                   .column = 40}},
        LocalCase{"PastTheRowsEndWraps", {.text = std::string(90, '#'), .foreground = 10,
                                          .row = 9, .column = 20}},
        LocalCase{"EndingInColumn80", {.text = "edge", .foreground = 2, .row = 10, .column = 77}},
        LocalCase{"WithALineBreakAfter",
                  {.text = "then", .foreground = 6, .row = 22, .column = 5, .lineFeeds = 1}},
        LocalCase{"ColoursNotAllowed",
                  {.text = "plain", .foreground = 12, .background = 3, .row = 3, .column = 3},
                  false},
        LocalCase{"Centred", {.text = "middle", .foreground = 9, .row = 2, .centred = 1}},
        LocalCase{"Markup", {.text = "Go ^now^ *@dim@", .foreground = 14, .background = 1,
                             .row = 11, .column = 5, .colourCodes = 1}},
        LocalCase{"BlinkingBright", {.text = "flash", .foreground = 12, .blink = 1, .row = 12,
                                     .column = 5}},
        LocalCase{"BlinkingNormal", {.text = "slow", .foreground = 3, .background = 5,
                                     .blink = 1, .row = 13, .column = 5}},
        LocalCase{"ATabInTheText", {.text = "a\tb", .foreground = 7, .row = 14, .column = 5}}),
    [](const ::testing::TestParamInfo<LocalCase>& info) { return std::string(info.param.name); });

// NewLines: line ends, the extra one past the window's last row.
struct NewLinesCase {
  const char* name;
  // The tracked row before the call, and the number of line ends asked for. Zero or less sends
  // nothing.
  int startRow, count;
  // In local mode nothing goes to the caller, but the tracked cursor is still updated.
  bool local;
  std::string expected;
  // The tracked row afterwards, which never goes past 23 in these cases.
  int endRow;
};

class NewLinesBytes : public DoorFixture, public ::testing::WithParamInterface<NewLinesCase> {};

TEST_P(NewLinesBytes, SendsLineEnds) {
  const NewLinesCase& c = GetParam();
  // The case sets only the local flag. ANSI, colour and the fourth flag stay on.
  SetFlags(true, c.local, true, true);
  door.cursor.CursorRow = c.startRow;
  // Column 40 is far from 1, so the test can see a line end send the tracked column back to 1, and
  // a count below one leave it where it was.
  door.cursor.CursorColumn = 40;
  doorkit::NewLines(door.screen, c.count);
  EXPECT_EQ(CallerBytes(), c.expected);
  EXPECT_EQ(door.cursor.CursorRow, c.endRow);
  EXPECT_EQ(door.cursor.CursorColumn, c.count >= 1 ? 1 : 40);
}

// Worked through from row 22 with three breaks: the first reaches row 23 with one "\r\n", and each
// of the other two starts on row 23 and sends two. That makes 1 + 2 + 2 = 5, and the row stays 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewLinesBytes,
    ::testing::Values(NewLinesCase{"One", 5, 1, false, "\r\n", 6},
                      NewLinesCase{"Three", 5, 3, false, "\r\n\r\n\r\n", 8},
                      NewLinesCase{"NoneBelowOne", 5, 0, false, "", 5},
                      NewLinesCase{"Negative", 5, -2, false, "", 5},
                      NewLinesCase{"PastRow23SendsOneMore", 23, 1, false, "\r\n\r\n", 23},
                      NewLinesCase{"PastRow23TwiceSendsTwoMore", 22, 3, false,
                                   "\r\n\r\n\r\n\r\n\r\n", 23},
                      NewLinesCase{"LocalModeSendsNothing", 23, 2, true, "", 23}),
    [](const ::testing::TestParamInfo<NewLinesCase>& info) { return info.param.name; });

// The line break that ends an input on the last row is a line break like
// any other: what was typed (ENTER, which is never part of it) leaves the
// output alone.
class LineBreaks : public DoorFixture {};

TEST_F(LineBreaks, AnInputEndedByEnterOnTheLastRowBreaksPastItLikeAnyText) {
  door.cursor.CursorRow = 23;
  door.cursor.CursorColumn = 40;
  // Enter alone, so the input ends at once with nothing typed.
  PressKeys("\r");
  // Options left at their defaults; only the line break after the input is under test.
  const doorkit::InputResult typed = doorkit::ReadInput(door.screen, door.keys, {});
  EXPECT_EQ(typed.InputText, "");
  // The empty prompt places the cursor; the break past row 23 sends one more.
  EXPECT_EQ(CallerBytes(), "\x1b[23;40f\x1b[0m\r\n\r\n");
  // The extra line end keeps the tracked row at 23 instead of 24, just as NewLines does from row
  // 23.
  EXPECT_EQ(door.cursor.CursorRow, 23);
}

// ClearScreen: the background folding, the form feed for plain terminals.
struct ClearCase {
  const char* name;
  // The background number asked for, before folding.
  int background;
  bool ansi;
  std::string expected;
};

class ClearScreenBytes : public DoorFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearScreenBytes, SendsTheClearSequence) {
  const ClearCase& c = GetParam();
  // Local mode is off so bytes go out, and colour is on so the background survives. Only ANSI
  // varies from case to case.
  SetFlags(c.ansi, false, true, false);
  // The cursor starts at 9, 9 so the test can show that clearing sends it home to 1, 1 in both the
  // ANSI and the form-feed case.
  door.cursor.CursorRow = 9;
  door.cursor.CursorColumn = 9;
  doorkit::ClearScreen(door.screen, c.background);
  EXPECT_EQ(CallerBytes(), c.expected);
  EXPECT_EQ(door.cursor.CursorRow, 1);
  EXPECT_EQ(door.cursor.CursorColumn, 1);
}

// Clearing always uses bright white, 1;37. The folded backgrounds agree with the number taken
// modulo 8 and looked up in ColourTable's background list: 12 gives 4, red, 41; 19 gives 3, cyan,
// 46; 31 gives 7, 47; 32 gives 0, black. A negative number gives black.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearScreenBytes,
    ::testing::Values(ClearCase{"Blue", 1, true, E + "[1;37;44m" + E + "[2J"},
                      ClearCase{"Bright12FoldsToRed", 12, true, E + "[1;37;41m" + E + "[2J"},
                      ClearCase{"NineteenFoldsToCyan", 19, true, E + "[1;37;46m" + E + "[2J"},
                      ClearCase{"ThirtyOneFoldsToWhite", 31, true, E + "[1;37;47m" + E + "[2J"},
                      ClearCase{"ThirtyTwoBecomesBlack", 32, true, E + "[1;37;40m" + E + "[2J"},
                      ClearCase{"NegativeGivesBlack", -3, true, E + "[1;37;40m" + E + "[2J"},
                      ClearCase{"PlainTerminalGetsAFormFeed", 1, false, "\f"}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST_F(ShowTextEffects, ClearScreenBlanksTheLocalWindowInTheBackground) {
  std::string text = "Something";
  doorkit::ShowText(door.screen, {.text = text, .foreground = 7, .row = 5, .column = 5});
  doorkit::ClearScreen(door.screen, 4);
  // Nine blanks where "Something" stood: the local window is cleared as well as the caller's
  // screen.
  EXPECT_EQ(RowText(5, 5, 13), "         ");
  EXPECT_EQ(platform::Background(At(5, 5).attr), 4);
}

TEST_F(ShowTextEffects, ClearScreenLocalModeSendsNothing) {
  SetFlags(true, true, true, false);
  // Local mode: the local window is cleared, but the caller is sent nothing.
  doorkit::ClearScreen(door.screen, 1);
  EXPECT_EQ(CallerBytes(), "");
}

TEST_F(ShowTextEffects, ColourNotAllowedClearsInBrightWhiteOnBlack) {
  SetFlags(true, false, false, false);
  // With colour off, the background 3 asked for is dropped, and the clear goes out in bright white
  // on black.
  doorkit::ClearScreen(door.screen, 3);
  EXPECT_EQ(CallerBytes(), E + "[1;37;40m" + E + "[2J");
}

// CLREOL: position, clear sequence, then the tracked position once more.
TEST_F(ShowTextEffects, ClearToEndOfLineSendsPositionClearAndPosition) {
  SetFlags(true, false, true, false);
  // Row 5, column 10, background 1. The clear itself goes out in bright white on blue (1;37;44).
  doorkit::CLREOL(door.screen, 5, 10, 1);
  EXPECT_EQ(CallerBytes(), E + "[5;10f" + E + "[0m" + E + "[1;37;44m" + E + "[0K" + E +
                               "[5;10f" + E + "[0m");
  // The tracked cursor is left at the cleared position, as the trailing position sequence implies.
  EXPECT_EQ(door.cursor.CursorRow, 5);
  EXPECT_EQ(door.cursor.CursorColumn, 10);
}

TEST_F(ShowTextEffects, ClearToEndOfLineInLocalModeKeepsTheTrackedCursor) {
  SetFlags(true, true, true, true);
  door.cursor.CursorRow = 2;
  door.cursor.CursorColumn = 3;
  std::string text = "0123456789";
  doorkit::ShowText(door.screen, {.text = text, .foreground = 7, .row = 7, .column = 1});
  // ShowText had moved the tracked cursor to 7, 11. It is put back at 2, 3 so the checks below can
  // tell whether CLREOL moves it.
  door.cursor.CursorRow = 2;
  door.cursor.CursorColumn = 3;
  // Row 7 from column 4, background 2.
  doorkit::CLREOL(door.screen, 7, 4, 2);
  // Columns 1 to 3 keep "012". From column 4 on, the cells are blanks on background 2, through to
  // column 80.
  EXPECT_EQ(RowText(7, 1, 10), "012       ");
  EXPECT_EQ(platform::Background(At(7, 4).attr), 2);
  EXPECT_EQ(platform::Background(At(7, 80).attr), 2);
  EXPECT_EQ(door.cursor.CursorRow, 2);
  EXPECT_EQ(door.cursor.CursorColumn, 3);
  // After the clear, the console's cursor is back at the tracked 2, 3, not left on row 7.
  EXPECT_EQ(console.screen().CursorRow(), 2);
  EXPECT_EQ(console.screen().CursorColumn(), 3);
}

TEST_F(ShowTextEffects, ClearToEndOfLineOnTheLastRowDoesNotScrollTheLocalScreen) {
  std::string top = "Top line";
  doorkit::ShowText(door.screen, {.text = top, .foreground = 7, .row = 1, .column = 1});
  // A clear that runs to column 80 of the last row must not scroll. If it did, "Top line" would
  // leave row 1.
  doorkit::CLREOL(door.screen, 23, 1, 0);
  EXPECT_EQ(RowText(1, 1, 8), "Top line");
}

TEST_F(ShowTextEffects, ClearToEndOfLineOutsideTheWindowDoesNothing) {
  // One call on each side of the window, which spans rows 1 to 23 and columns 1 to 80: row 24, row
  // 0, column 81 and column 0. None of them sends a byte.
  doorkit::CLREOL(door.screen, 24, 1, 0);
  doorkit::CLREOL(door.screen, 0, 1, 0);
  doorkit::CLREOL(door.screen, 5, 81, 0);
  doorkit::CLREOL(door.screen, 5, 0, 0);
  EXPECT_EQ(CallerBytes(), "");
}

// ColourSequence: the whole table, and bright white on black without colours.
class ColourTable : public DoorFixture {};

TEST_F(ColourTable, ForegroundAndBackgroundParts) {
  // Indexed by PC colour number, whose order differs from ANSI: 1 is blue, 34, and 4 is red, 31.
  // Numbers 8 to 15 repeat the same hues with 1; in place of 0;.
  const char* fore[] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
                        "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                        "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  const char* back[] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(doorkit::ColourSequence(door.screen, n, 0).foreground, E + fore[n]) << n;
    // Only backgrounds 0 to 7 have their own part. Here 8 to 15 give black, 40m, unlike
    // ClearScreen, which folds them.
    EXPECT_EQ(doorkit::ColourSequence(door.screen, 0, n).background, n < 8 ? back[n] : "40m") << n;
  }
  for (int n : {-1, 16, 24, 255}) {
    // With both numbers out of range, the whole sequence is bright white on black.
    EXPECT_EQ(doorkit::ColourSequence(door.screen, n, n).Joined(), E + "[1;37;40m") << n;
  }
  // Joined puts the two parts together: "[0;34;" followed by "40m".
  EXPECT_EQ(doorkit::ColourSequence(door.screen, 1, 0).Joined(), E + "[0;34;40m");
}

TEST_F(ColourTable, NoColoursGivesBrightWhiteOnBlack) {
  SetFlags(true, false, false, true);
  for (int n : {0, 4, 7, 9, 15}) {
    // With colour off, every pair gives bright white on black, whatever the numbers.
    EXPECT_EQ(doorkit::ColourSequence(door.screen, n, n % 8).Joined(), E + "[1;37;40m") << n;
  }
}

// Every field of the request at once: the case changes the text, the
// centring takes the column, the bright colour blinks and the bell follows.
TEST_F(ShowTextEffects, EveryFieldOfTheRequestAtOnce) {
  // The column 6 is ignored because the text is centred: (80 - 3) / 2 = 38. The bright yellow 14
  // blinks, so the bold sequence 1;33;42 goes first, then 5;33;42. The text goes out in capitals,
  // and the bell follows the closing ESC "[0m".
  doorkit::ShowText(door.screen, {.text = "abc", .foreground = 14, .background = 2, .blink = true,
                                  .beep = true, .row = 4, .column = 6, .centred = true,
                                  .caseMode = doorkit::CaseMode::kCapitals, .colourCodes = true});
  EXPECT_EQ(CallerBytes(), E + "[4;38f" + E + "[1;33;42m" + E + "[5;33;42mABC" + E + "[0m\a");
}

}  // namespace
