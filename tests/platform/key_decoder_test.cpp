#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr PcKey C(std::uint8_t c) { return PcKey::Char(c); }
constexpr PcKey X(std::uint8_t s) { return PcKey::Extended(s); }

std::string Show(const std::vector<PcKey>& keys) {
  std::string text;
  for (PcKey k : keys) text += (k.extended() ? "0+" + std::to_string(k.scan) : std::to_string(k.ch)) + " ";
  return text;
}

struct Case {
  const char* bytes;
  std::vector<PcKey> keys;  // after all bytes and a Flush
};

// PC key codes from the BIOS keyboard tables: F1-F10 59-68, Shift 84-93,
// Ctrl 94-103, Alt 104-113, F11/F12 133/134, Home 71, Up 72, PgUp 73,
// Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83, Ctrl-Left 115,
// Ctrl-Right 116, Ctrl-End 117, Ctrl-Home 119, Alt-letters by key position.
const Case kCases[] = {
    // Characters.
    {"a", {C('a')}},
    {"Z~", {C('Z'), C('~')}},
    {"\x7f", {C(8)}},
    {"\x08", {C(8)}},
    {"\r", {C(13)}},
    {"\n", {C(13)}},
    {"\x04\x05\x13\x18", {C(4), C(5), C(19), C(24)}},
    {"\x1b", {C(27)}},
    {"\x1b\x1b", {C(27), C(27)}},
    // Function keys: xterm, VT220 style and the Linux console.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X(59), X(60), X(61), X(62)}},
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {X(63), X(64), X(65), X(66), X(67), X(68)}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X(59), X(60), X(61), X(62), X(63)}},
    {"\x1b[23~\x1b[24~", {X(133), X(134)}},
    // Ctrl, Shift and Alt function keys.
    {"\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S", {X(94), X(95), X(96), X(97)}},
    {"\x1b[15;5~\x1b[17;5~\x1b[21;5~", {X(98), X(99), X(103)}},
    {"\x1bO5R", {X(96)}},
    {"\x1b[11^\x1b[13^", {X(94), X(96)}},
    {"\x1b[1;2P\x1b[1;3P\x1b[21;2~", {X(84), X(104), X(93)}},
    // Cursor and editing keys.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {X(72), X(80), X(77), X(75)}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {X(72), X(80), X(77), X(75)}},
    {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {X(71), X(71), X(71), X(71)}},
    {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {X(79), X(79), X(79), X(79)}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {X(82), X(83), X(73), X(81)}},
    {"\x1b[1;5H\x1b[1;5F", {X(119), X(117)}},
    {"\x1b[7^\x1b[8^", {X(119), X(117)}},
    {"\x1b[1;5D\x1b[1;5C", {X(115), X(116)}},
    {"\x1b[1;2A\x1b[1;3B", {X(72), X(80)}},
    {"\x1b[Z", {X(15)}},
    // Alt keys: ESC and the character.
    {"\x1bx\x1bX", {X(45), X(45)}},
    {"\x1bn\x1bN", {X(49), X(49)}},
    {"\x1b" "a\x1bq\x1b" "1\x1b" "0", {X(30), X(16), X(120), X(129)}},
    {"\x1b,\x1b\r", {}},
    // The keypad in application mode.
    {"\x1bOM\x1bOq\x1bOk", {C(13), C('1'), C('+')}},
    // Typed UTF-8 characters: their CP437 byte, or nothing.
    {"\xc3\xa9", {C(0x82)}},
    {"\xe2\x94\x82", {C(0xB3)}},
    {"\xc3\x87" "a", {C(0x80), C('a')}},
    {"\xe2\x82\xac", {}},          // euro sign: not in the PC set
    {"\xf0\x9f\x98\x80" "b", {C('b')}},
    {"\xc3" "A", {C('A')}},        // an unfinished character is dropped
    {"\xff\xc0\x81", {}},          // never valid in UTF-8
    {"\xe0\x80\xa1", {}},          // an overlong form of '!'
    // Mixed and unknown.
    {"ab\x1b[Acd", {C('a'), C('b'), X(72), C('c'), C('d')}},
    {"\x1b\x1b[A", {C(27), X(72)}},
    {"\x1b[99~x", {C('x')}},
    {"\x1b[1;5Y\x1b[?1;2c", {}},
};

std::vector<PcKey> Drain(KeyDecoder& decoder) {
  std::vector<PcKey> keys;
  while (auto key = decoder.Next()) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, SequencesToPcKeys) {
  for (const Case& c : kCases) {
    KeyDecoder decoder;
    for (const char* p = c.bytes; *p != 0; ++p) decoder.Push(static_cast<std::uint8_t>(*p));
    decoder.Flush();
    EXPECT_EQ(Show(Drain(decoder)), Show(c.keys)) << "bytes " << testing::PrintToString(std::string(c.bytes));
  }
}

// Keys that come out before the escape delay passes: every complete
// sequence, whatever the reads it arrived in.
TEST(KeyDecoder, CompleteSequencesNeedNoFlush) {
  for (const Case& c : kCases) {
    std::string bytes = c.bytes;
    if (!bytes.empty() && bytes.back() == '\x1b') continue;  // a lone ESC waits
    KeyDecoder decoder;
    std::vector<PcKey> keys;
    for (char b : bytes) {
      decoder.Push(static_cast<std::uint8_t>(b));
      for (PcKey k : Drain(decoder)) keys.push_back(k);
    }
    bool waits = decoder.Pending();
    EXPECT_EQ(Show(keys), Show(c.keys)) << "bytes " << testing::PrintToString(bytes);
    EXPECT_FALSE(waits) << "bytes " << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoder, NulIsNotAKey) {
  KeyDecoder decoder;
  decoder.Push(0);  // Ctrl-Space: would read as the start of an extended key
  decoder.Push('k');
  EXPECT_EQ(decoder.Next(), C('k'));
  EXPECT_FALSE(decoder.Next().has_value());
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelay) {
  KeyDecoder decoder;
  decoder.Push(0x1B);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_FALSE(decoder.Next().has_value());
  decoder.Flush();
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Next(), C(27));
}

TEST(KeyDecoder, FlushDropsAnUnfinishedSequence) {
  KeyDecoder decoder;
  for (char b : std::string("\x1b[1;")) decoder.Push(static_cast<std::uint8_t>(b));
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush();
  EXPECT_FALSE(decoder.Next().has_value());
  decoder.Push('a');
  EXPECT_EQ(decoder.Next(), C('a'));
}

TEST(KeyDecoder, OverlongGarbageDoesNotSwallowLaterKeys) {
  KeyDecoder decoder;
  std::string bytes = "\x1b[" + std::string(100, '1') + "q";
  for (char b : bytes) decoder.Push(static_cast<std::uint8_t>(b));
  decoder.Flush();
  auto keys = Drain(decoder);
  // The sequence is given up after its longest plausible length; what
  // follows is read as typed, ending with the "q".
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), C('q'));
  EXPECT_FALSE(decoder.Pending());
}

// The lone-ESC rule by the time since the last byte, no sleeping: 49 ms
// is still a sequence that may go on, 50 ms is the ESC key.
TEST(KeyDecoder, TimeoutSettlesALoneEscapeAfterFiftyMilliseconds) {
  using std::chrono::milliseconds;
  struct Case {
    const char* bytes;
    milliseconds since;
    std::optional<PcKey> key;  // what comes out
    bool pending;              // bytes still waiting afterwards
  } cases[] = {
      {.bytes = "\x1b", .since = milliseconds(0), .key = std::nullopt, .pending = true},
      {.bytes = "\x1b", .since = milliseconds(49), .key = std::nullopt, .pending = true},
      {.bytes = "\x1b", .since = milliseconds(50), .key = C(27), .pending = false},
      {.bytes = "\x1b", .since = milliseconds(5000), .key = C(27), .pending = false},
      // An unfinished sequence is dropped, not typed.
      {.bytes = "\x1b[1;", .since = milliseconds(50), .key = std::nullopt, .pending = false},
      // Nothing waiting: nothing to settle.
      {.bytes = "a", .since = milliseconds(50), .key = C('a'), .pending = false},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    for (const char* b = c.bytes; *b; ++b) decoder.Push(static_cast<std::uint8_t>(*b));
    decoder.Timeout(c.since);
    EXPECT_EQ(decoder.Next(), c.key) << c.since.count();
    EXPECT_EQ(decoder.Pending(), c.pending) << c.since.count();
  }
}

TEST(KeyDecoder, TimeLeftCountsDownToTheEscapeDelay) {
  using std::chrono::milliseconds;
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.TimeLeft(milliseconds(0)).has_value());
  decoder.Push(0x1B);
  EXPECT_EQ(decoder.TimeLeft(milliseconds(0)), milliseconds(50));
  EXPECT_EQ(decoder.TimeLeft(std::chrono::microseconds(10500)), milliseconds(40));
  EXPECT_EQ(decoder.TimeLeft(milliseconds(50)), milliseconds(0));
  EXPECT_EQ(decoder.TimeLeft(milliseconds(80)), milliseconds(0));
}

}  // namespace
}  // namespace platform
