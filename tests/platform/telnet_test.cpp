// Telnet's rules on a raw connection, without a connection: bytes pushed in
// whole or one at a time, the caller's data and the door's answers out.
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

const std::string IAC = "\xff", WILL = "\xfb", WONT = "\xfc", DO = "\xfd", DONT = "\xfe",
                  SB = "\xfa", SE = "\xf0";
const std::string ECHO_ = "\x01", SGA = "\x03", BINARY = std::string(1, '\0'), NAWS = "\x1f",
                  TTYPE = "\x18";

struct Result {
  std::string data;
  std::string replies;
};

// Feeds the bytes one call each (a command split across reads) or in one.
Result Feed(TelnetDecoder& decoder, const std::string& bytes, bool oneAtATime) {
  Result r;
  if (oneAtATime) {
    for (char c : bytes) decoder.Push(static_cast<std::uint8_t>(c), r.data, r.replies);
  } else {
    decoder.Push(bytes, r.data, r.replies);
  }
  return r;
}

TEST(TelnetDecoder, TheDoorOpensByOfferingEchoGoAheadAndBinary) {
  TelnetDecoder decoder;
  EXPECT_EQ(decoder.Opening(), IAC + WILL + ECHO_ + IAC + WILL + SGA + IAC + WILL + BINARY +
                                   IAC + DO + SGA + IAC + DO + BINARY);
}

TEST(TelnetDecoder, WhatTheCallerSendsAndWhatTheDoorAnswers) {
  struct Case {
    const char* name;
    std::string in;
    std::string data;
    std::string replies;
  };
  const Case cases[] = {
      {"PlainKeys", "1q?", "1q?", ""},
      {"CrNulIsOneEnter", "a\r" + std::string(1, '\0') + "b", "a\rb", ""},
      {"CrLfIsOneEnter", "a\r\nb", "a\rb", ""},
      {"LoneCrIsEnter", "\rx", "\rx", ""},
      {"LfAloneStays", "\n", "\n", ""},
      {"DoubledIacIsByte255", IAC + IAC + "z", "\xffz", ""},
      {"AcknowledgementsOfTheOpeningGetNoAnswer",
       IAC + DO + ECHO_ + IAC + DO + SGA + IAC + WILL + SGA + IAC + DO + BINARY + IAC + WILL + BINARY + "k",
       "k", ""},
      {"UnwantedOptionsAreRefusedOnce",
       IAC + WILL + NAWS + IAC + WILL + NAWS + IAC + DO + TTYPE + IAC + DO + TTYPE,
       "", IAC + DONT + NAWS + IAC + WONT + TTYPE},
      {"SubnegotiationIsTakenOut",
       IAC + SB + NAWS + std::string("\x00\x50\x00\x19", 4) + IAC + SE + "x", "x", ""},
      {"AnIacInsideASubnegotiationDoesNotEndIt",
       IAC + SB + TTYPE + IAC + IAC + "ANSI" + IAC + SE + "y", "y", ""},
      {"OtherCommandsAreDropped", IAC + "\xf1" + IAC + "\xf9" + "z", "z", ""},  // NOP, GA
      {"CallerRefusingEchoIsAnsweredOnce", IAC + DONT + ECHO_ + IAC + DONT + ECHO_,
       "", IAC + WONT + ECHO_},
      {"CallerTurningBinaryOffIsAnsweredOnce", IAC + WONT + BINARY + IAC + WONT + BINARY,
       "", IAC + DONT + BINARY},
  };
  for (const Case& c : cases) {
    for (bool oneAtATime : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (oneAtATime ? " one byte at a time" : " at once"));
      TelnetDecoder decoder;
      decoder.Opening();
      const Result r = Feed(decoder, c.in, oneAtATime);
      EXPECT_EQ(r.data, c.data);
      EXPECT_EQ(r.replies, c.replies);
    }
  }
}

TEST(TelnetDecoder, OptionsTheCallerOffersFirstAreAgreedOnce) {
  TelnetDecoder decoder;  // no opening sent yet
  const Result r = Feed(decoder, IAC + DO + ECHO_ + IAC + DO + ECHO_ + IAC + WILL + SGA, false);
  EXPECT_EQ(r.replies, IAC + WILL + ECHO_ + IAC + DO + SGA);
}

TEST(TelnetDecoder, ByteFfGoesOutDoubled) {
  EXPECT_EQ(TelnetDecoder::Escape("a\xff" "b\xff\xff"), "a\xff\xff" "b\xff\xff\xff\xff");
  EXPECT_EQ(TelnetDecoder::Escape("\x1b[0m\xdb\r\n"), "\x1b[0m\xdb\r\n");
}

}  // namespace
}  // namespace platform
