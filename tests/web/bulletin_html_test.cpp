// The bulletin a caller's terminal is sent, as a web page's block shows it:
// each byte its character, each colour sequence a class, nothing of the
// bytes able to become markup.
#include "web/bulletin_html.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case. Its name becomes the test's suffix through the generator after the case list, so gtest
// allows only letters, digits and underscores in it.
struct HtmlCase {
  const char* name;
  std::string bytes;
  // The exact content of the block; the cases show each CR LF coming out as a single newline.
  std::string html;
};

class BulletinHtmlTest : public ::testing::TestWithParam<HtmlCase> {};

// The whole HTML string is compared, so any extra span, class or escape fails the case.
TEST_P(BulletinHtmlTest, ShowsTheBytesAsTheTerminalDoes) {
  EXPECT_EQ(web::BulletinHtml(GetParam().bytes), GetParam().html);
}

// Classes in the terminal's colour numbers: bold adds 8 to the foreground
// (bright red is 9), the default colours (7 on 0) need none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulletinHtmlTest,
    ::testing::Values(
        HtmlCase{"PlainText", "Top 10\r\n", "Top 10\n"},
        HtmlCase{"BulletinColourCode", "\x1b[1;31;40mChampion\r\n",
                 "<span class=\"f9\">Champion</span>\n"},
        HtmlCase{"ColourRunsOnOneLine", "\x1b[1;37;40m 1. \x1b[1;33;40mAda",
                 "<span class=\"f15\"> 1. </span><span class=\"f11\">Ada</span>"},
        HtmlCase{"ColourGoesOnOverALineEnd", "\x1b[1;36;40mA\r\nB\r\n",
                 "<span class=\"f14\">A</span>\n<span class=\"f14\">B</span>\n"},
        HtmlCase{"DimColourAndBackground", "\x1b[0;34;47mX", "<span class=\"f4 b7\">X</span>"},
        HtmlCase{"ResetByZeroAndByNone", "\x1b[1;32mA\x1b[0mB\x1b[1;32mC\x1b[mD",
                 "<span class=\"f10\">A</span>B<span class=\"f10\">C</span>D"},
        HtmlCase{"ReverseSwapsTheColours", "\x1b[7mR\x1b[27mN", "<span class=\"f0 b7\">R</span>N"},
        HtmlCase{"BoxCharactersOfThePc", "\xC4\xCD\xB3\xDA", "─═│┌"},
        HtmlCase{"PcLettersAboveAscii", "J\x81rgen \x84", "Jürgen ä"},
        HtmlCase{"MarkupCharactersEscaped", "<script>x</script> & \"q\" 'a'",
                 "&lt;script&gt;x&lt;/script&gt; &amp; &quot;q&quot; &#39;a&#39;"},
        HtmlCase{"ControlCodesAsTheirPcGlyphs", std::string("\x01\x02\x7f\x00!", 5), "☺☻⌂ !"},
        HtmlCase{"BellBackspaceAndCarriageReturnShowNothing", "a\x07\x08\rb", "ab"},
        HtmlCase{"TabIsABlank", "a\tb", "a b"},
        HtmlCase{"CursorAndClearSequencesDropped", "\x1b[2J\x1b[5;5H\x1b[KX\x1b[?25l", "X"},
        HtmlCase{"EscapeWithoutBracketDropped", "\x1b" "cA\x1b]0;title\x07" "B", "A0;titleB"},
        HtmlCase{"SequenceCutByAHighByteDropsIt", "\x1b[31\xC4m", "m"}),
    [](const ::testing::TestParamInfo<HtmlCase>& info) { return std::string(info.param.name); });

// Exact rules are looked for as substrings, so spacing inside a rule must match; a .b8 rule must
// be absent because backgrounds stop at 7.
TEST(BulletinColourRulesTest, GiveThePcScreensColours) {
  const std::string rules = web::BulletinColourRules();
  for (const char* rule : {".f9{color:#ff5555}", ".f15{color:#ffffff}", ".f11{color:#ffff55}",
                           ".f3{color:#aa5500}", ".b4{background-color:#0000aa}"}) {
    // The rule is streamed as the failure message, so a miss names the rule that was not found.
    EXPECT_NE(rules.find(rule), std::string::npos) << rule;
  }
  EXPECT_EQ(rules.find(".b8"), std::string::npos) << "the PC has 8 backgrounds";
}

}  // namespace
