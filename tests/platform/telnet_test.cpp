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
      {"RefusalsOfTheOpeningAreNotAnswered",
       IAC + DONT + ECHO_ + IAC + DONT + ECHO_ + IAC + WONT + BINARY + IAC + WONT + BINARY, "", ""},
      {"CallerTurningEchoOffAfterAgreeingIsAnsweredOnce",
       IAC + DO + ECHO_ + IAC + DONT + ECHO_ + IAC + DONT + ECHO_, "", IAC + WONT + ECHO_},
      {"CallerTurningBinaryOffAfterAgreeingIsAnsweredOnce",
       IAC + WILL + BINARY + IAC + WONT + BINARY + IAC + WONT + BINARY, "", IAC + DONT + BINARY},
      {"AnOptionTurnedOffCanBeTurnedOnAgain",
       IAC + DO + SGA + IAC + DONT + SGA + IAC + DO + SGA + IAC + DO + SGA, "",
       IAC + WONT + SGA + IAC + WILL + SGA},
      {"ASubnegotiationOfTheLongestLengthIsTakenOutWhole",
       IAC + SB + std::string(TelnetDecoder::kSubnegotiationLimit - 1, 'x') + IAC + SE + "k", "k", ""},
      {"ASubnegotiationNeverEndedEndsAtItsLimit",
       IAC + SB + TTYPE + std::string(TelnetDecoder::kSubnegotiationLimit - 1, 'x') + "hi\r\n",
       "hi\r", ""},
      {"TheLimitCountsEscapedIacsToo",
       IAC + SB + std::string(TelnetDecoder::kSubnegotiationLimit, '\xff') + "ok", "ok", ""},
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

// A caller's side of the negotiation: what it sends back for one command
// of the door's (verb and option).
using Peer = std::string (*)(std::uint8_t verb, char option);

std::string Say(std::uint8_t verb, char option) {
  return IAC + static_cast<char>(verb) + option;
}

// Answers every offer and every refusal with its opposite.
std::string Contrary(std::uint8_t verb, char option) {
  switch (verb) {
    case telnet::kWill: return Say(telnet::kDont, option);
    case telnet::kWont: return Say(telnet::kDo, option);
    case telnet::kDo: return Say(telnet::kWont, option);
    default: return Say(telnet::kWill, option);
  }
}

// Agrees to every command and asks for the opposite at once.
std::string Flipper(std::uint8_t verb, char option) {
  switch (verb) {
    case telnet::kWill: return Say(telnet::kDo, option) + Say(telnet::kDont, option);
    case telnet::kWont: return Say(telnet::kDont, option) + Say(telnet::kDo, option);
    case telnet::kDo: return Say(telnet::kWill, option) + Say(telnet::kWont, option);
    default: return Say(telnet::kWont, option) + Say(telnet::kWill, option);
  }
}

// Asks again for whatever the door turned down, and turns off what it agreed.
std::string Insistent(std::uint8_t verb, char option) {
  switch (verb) {
    case telnet::kWill: return Say(telnet::kDont, option);
    case telnet::kWont: return Say(telnet::kDo, option) + Say(telnet::kWill, option);
    case telnet::kDo: return Say(telnet::kWont, option);
    default: return Say(telnet::kWill, option) + Say(telnet::kDo, option);
  }
}

// The peer's answers to every command in the door's bytes (all of them
// three-byte option commands).
std::string PeerAnswers(Peer peer, const std::string& fromDoor) {
  std::string answers;
  for (std::size_t at = 0; at + 3 <= fromDoor.size(); at += 3) {
    answers += peer(static_cast<std::uint8_t>(fromDoor[at + 1]), fromDoor[at + 2]);
  }
  return answers;
}

// The door's opening, and then the door and the peer answering each other,
// as long as either has something to say; a negotiation that cannot loop
// falls quiet with every option answered no more often than the door
// answers one.
TEST(TelnetDecoder, NegotiationFallsQuietWhateverTheCallerAnswers) {
  const struct {
    const char* name;
    Peer peer;
  } peers[] = {{"Contrary", Contrary}, {"Flipper", Flipper}, {"Insistent", Insistent}};
  for (const auto& p : peers) {
    SCOPED_TRACE(p.name);
    TelnetDecoder decoder;
    std::string fromDoor = decoder.Opening();
    std::size_t replyBytes = 0;
    int exchanges = 0;
    // The options involved: the door's three and the caller's two; each
    // side of each has its answers.
    const std::size_t bound = 5 * 3 * TelnetDecoder::kAnswersPerOption;
    for (; !fromDoor.empty() && exchanges < 1000; ++exchanges) {
      const Result r = Feed(decoder, PeerAnswers(p.peer, fromDoor), false);
      EXPECT_EQ(r.data, "");
      fromDoor = r.replies;
      replyBytes += r.replies.size();
    }
    EXPECT_TRUE(fromDoor.empty()) << "still talking after " << exchanges << " exchanges";
    EXPECT_LE(replyBytes, bound);
  }
}

// A caller who floods the door with option flips, without waiting for
// answers, gets a few answers per option and then none.
TEST(TelnetDecoder, AFloodOfFlipsGetsBoundedAnswers) {
  std::string flood;
  for (int i = 0; i < 5000; ++i) {
    flood += IAC + DO + ECHO_ + IAC + DONT + ECHO_ + IAC + WILL + BINARY + IAC + WONT + BINARY +
             IAC + DO + TTYPE + IAC + WILL + NAWS;
  }
  flood += "after";
  TelnetDecoder decoder;
  decoder.Opening();
  const Result r = Feed(decoder, flood, false);
  EXPECT_EQ(r.data, "after");
  // Echo and binary: kAnswersPerOption each; the two unwanted options: one
  // refusal each.
  EXPECT_EQ(r.replies.size(), 3u * (2 * TelnetDecoder::kAnswersPerOption + 2));
  EXPECT_EQ(r.replies.substr(0, 12), IAC + WONT + ECHO_ + IAC + DONT + BINARY + IAC + WONT + TTYPE +
                                         IAC + DONT + NAWS);
}

TEST(TelnetDecoder, ByteFfGoesOutDoubled) {
  EXPECT_EQ(TelnetDecoder::Escape("a\xff" "b\xff\xff"), "a\xff\xff" "b\xff\xff\xff\xff");
  EXPECT_EQ(TelnetDecoder::Escape("\x1b[0m\xdb\r\n"), "\x1b[0m\xdb\r\n");
}

}  // namespace
}  // namespace platform
