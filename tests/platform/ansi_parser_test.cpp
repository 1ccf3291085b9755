/*
 * Feeds byte strings to AnsiParser::Push, in one write or several in a row, and collects each
 * event the callback receives. Describe turns each event into a short text so that a whole run can
 * be compared with one vector. The cases cover glyphs, the few console controls, CSI sequences
 * with omitted, capped and surplus parameters, sequences split across writes, and the inputs that
 * make the parser drop a sequence.
 */
#include "platform/ansi_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

// An event as a short text: "g:41" a glyph, "c:07" a control,
// "csi:?25;-:l" a sequence (marker, parameters with "-" for omitted, final).
std::string Describe(const AnsiEvent& e) {
  // Room for two hex digits and the terminator, with space to spare.
  char hex[8];
  switch (e.kind) {
    case AnsiEvent::Kind::kGlyph:
      std::snprintf(hex, sizeof hex, "%02X", e.byte);
      return std::string("g:") + hex;
    case AnsiEvent::Kind::kControl:
      std::snprintf(hex, sizeof hex, "%02X", e.byte);
      return std::string("c:") + hex;
    case AnsiEvent::Kind::kCsi: {
      std::string text = "csi:";
      // A marker of 0 means the sequence had none, so nothing is written before the parameters.
      if (e.privateMarker != 0) text += e.privateMarker;
      for (int i = 0; i < e.paramCount; ++i) {
        if (i > 0) text += ';';
        // An omitted parameter is held as a negative number, so "\x1b[;5f" reads as "-;5".
        text += e.params[i] < 0 ? "-" : std::to_string(e.params[i]);
      }
      // For a sequence, byte holds its final character, such as 'H' or 'm'.
      return text + ":" + static_cast<char>(e.byte);
    }
  }
  // Reached only for a kind outside the three cases, and it keeps every path returning a value.
  return "?";
}

// A case's writes all go to one parser, so a sequence split across them must be joined.
struct Case {
  const char* name;
  std::vector<std::string> writes;  // fed one after the other
  std::vector<std::string> events;
};

TEST(AnsiParser, BytesToEvents) {
  // Only 07, 08, 09, 0A and 0D are controls; other low bytes and 7F come out as glyphs. A BEL
  // inside a sequence is acted on at once and the sequence goes on. CAN, an intermediate byte, a
  // late '?' or a high byte drop the sequence and emit nothing for it. A new ESC starts the
  // sequence afresh, which is why "\x1b\x1b[K" gives one event.
  const Case cases[] = {
      {"text", {"Az"}, {"g:41", "g:7A"}},
      {"position", {"\x1b[12;40H"}, {"csi:12;40:H"}},
      {"omitted first parameter", {"\x1b[;5f"}, {"csi:-;5:f"}},
      {"no parameters", {"\x1b[m"}, {"csi::m"}},
      {"private marker", {"\x1b[?25l"}, {"csi:?25:l"}},
      {"colour with blink pair", {"\x1b[1;33;40m\x1b[5;33;40m"}, {"csi:1;33;40:m", "csi:5;33;40:m"}},
      {"split across three writes", {"\x1b", "[1;3", "1mX"}, {"csi:1;31:m", "g:58"}},
      {"split after the escape", {"A\x1b", "[2J"}, {"g:41", "csi:2:J"}},
      {"long digit run is capped", {"\x1b[123456789012345678901234567890A"}, {"csi:9999:A"}},
      {"console controls", {"\x07\x08\x09\x0a\x0d"}, {"c:07", "c:08", "c:09", "c:0A", "c:0D"}},
      {"other control bytes are glyphs", {std::string("\x00\x0c\x1a\x7f", 4)},
       {"g:00", "g:0C", "g:1A", "g:7F"}},
      {"control inside a sequence acts", {"\x1b[1\x07;2H"}, {"c:07", "csi:1;2:H"}},
      {"other escape dropped with its byte", {"\x1b" "cX"}, {"g:58"}},
      {"CAN abandons a sequence", {"\x1b[1\x18X"}, {"g:58"}},
      {"intermediate byte: sequence dropped", {"\x1b[2 qZ"}, {"g:5A"}},
      {"late marker: sequence dropped", {"\x1b[1?5hZ"}, {"g:5A"}},
      {"escape restarts a sequence", {"\x1b[1;\x1b[2J"}, {"csi:2:J"}},
      {"high byte abandons a sequence", {"\x1b[1\xb0Y"}, {"g:59"}},
      {"high bytes are glyphs", {"\xc9\xcd"}, {"g:C9", "g:CD"}},
      {"double escape", {"\x1b\x1b[K"}, {"csi::K"}},
  };
  // A fresh parser for each case, so no half-read sequence carries over into the next one.
  for (const Case& c : cases) {
    AnsiParser parser;
    std::vector<std::string> got;
    for (const std::string& w : c.writes) {
      // One Push may call the callback many times or not at all.
      parser.Push(w, [&](const AnsiEvent& e) { got.push_back(Describe(e)); });
    }
    EXPECT_EQ(got, c.events) << c.name;
  }
}

// Twenty parameters are sent. The count stops at kMaxParams, the kept ones are the first in order
// (the sixteenth is 16), and the final 'm' is still seen.
TEST(AnsiParser, ParametersPastTheLimitAreIgnored) {
  AnsiParser parser;
  std::string seq = "\x1b[";
  for (int i = 1; i <= 20; ++i) seq += std::to_string(i) + (i < 20 ? ";" : "m");
  std::vector<AnsiEvent> got;
  parser.Push(seq, [&](const AnsiEvent& e) { got.push_back(e); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paramCount, AnsiEvent::kMaxParams);
  EXPECT_EQ(got[0].params[0], 1);
  EXPECT_EQ(got[0].params[15], 16);
  EXPECT_EQ(got[0].byte, 'm');
}

TEST(AnsiParser, ParamFallsBackForMissingAndOmitted) {
  AnsiParser parser;
  // Overwritten by the one event the sequence gives.
  AnsiEvent event;
  parser.Push("\x1b[;7H", [&](const AnsiEvent& e) { event = e; });
  // Param(i, fallback): the omitted first parameter and index 2, past paramCount, both give the
  // fallback 1, while the given one gives 7.
  EXPECT_EQ(event.Param(0, 1), 1);
  EXPECT_EQ(event.Param(1, 1), 7);
  EXPECT_EQ(event.Param(2, 1), 1);
}

}  // namespace
}  // namespace platform
