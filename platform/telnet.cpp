#include "platform/telnet.h"

namespace platform {

using namespace telnet;

namespace {

constexpr std::uint8_t kCr = 13, kLf = 10, kNul = 0;

std::string Say(std::uint8_t verb, std::uint8_t option) {
  return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

TelnetDecoder::TelnetDecoder() = default;

// The options the door does itself: it echoes, suppresses go-ahead and
// sends binary.
bool TelnetDecoder::DoorWill(std::uint8_t option) {
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}

// The options the door asks of the caller: no go-ahead, binary.
bool TelnetDecoder::DoorWants(std::uint8_t option) {
  return option == kSuppressGoAhead || option == kBinary;
}

std::string TelnetDecoder::Opening() {
  std::string out;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    AskToEnable(door_[option], kWill, option, out);
  }
  for (std::uint8_t option : {kSuppressGoAhead, kBinary}) {
    AskToEnable(caller_[option], kDo, option, out);
  }
  return out;
}

// The door's own request to turn an option on; the caller's answer settles it.
void TelnetDecoder::AskToEnable(Side& side, std::uint8_t verb, std::uint8_t option,
                                std::string& out) {
  if (side.state != OptionState::kNo) return;
  side.state = OptionState::kWantYes;
  out += Say(verb, option);
}

void TelnetDecoder::Push(std::string_view bytes, std::string& data, std::string& replies) {
  for (char c : bytes) Push(static_cast<std::uint8_t>(c), data, replies);
}

void TelnetDecoder::Push(std::uint8_t byte, std::string& data, std::string& replies) {
  switch (state_) {
    case State::kAfterCr:
      state_ = State::kData;
      if (byte == kNul || byte == kLf) return;  // CR NUL and CR LF are one Enter
      [[fallthrough]];
    case State::kData:
      if (byte == kIac) {
        state_ = State::kIac;
      } else {
        data += static_cast<char>(byte);
        if (byte == kCr) state_ = State::kAfterCr;
      }
      return;
    case State::kIac:
      Command(byte);
      if (byte == kIac) data += static_cast<char>(kIac);
      return;
    case State::kOption:
      Option(byte, replies);
      state_ = State::kData;
      return;
    case State::kSubnegotiation:
    case State::kSubnegotiationIac:
      InSubnegotiation(byte, data, replies);
      return;
  }
}

// The byte after IAC: a doubled IAC is a data byte, an option verb waits for
// its option, SB starts a subnegotiation; any other command is dropped.
void TelnetDecoder::Command(std::uint8_t byte) {
  if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSubnegotiation;
    subnegotiationBytes_ = 0;
  } else {
    state_ = State::kData;
  }
}

// A subnegotiation is taken out up to IAC SE; one that runs past the limit
// ends there, and what follows is the caller's data again.
void TelnetDecoder::InSubnegotiation(std::uint8_t byte, std::string& data, std::string& replies) {
  ++subnegotiationBytes_;
  if (state_ == State::kSubnegotiationIac) {
    state_ = byte == kSe ? State::kData : State::kSubnegotiation;
    return;
  }
  if (subnegotiationBytes_ > kSubnegotiationLimit) {
    state_ = State::kData;
    Push(byte, data, replies);
    return;
  }
  if (byte == kIac) state_ = State::kSubnegotiationIac;
}

// An option request from the caller: DO and DONT are about the door's side,
// WILL and WONT about the caller's.
void TelnetDecoder::Option(std::uint8_t option, std::string& replies) {
  switch (verb_) {
    case kDo: return Enable(door_[option], DoorWill(option), {kWill, kWont}, option, replies);
    case kDont: return Disable(door_[option], {kWill, kWont}, option, replies);
    case kWill: return Enable(caller_[option], DoorWants(option), {kDo, kDont}, option, replies);
    case kWont: return Disable(caller_[option], {kDo, kDont}, option, replies);
  }
}

// A request to turn an option on: agreed when the door wants it (and has
// answers left for it), refused once otherwise; an answer to the door's own
// request, or a request for what is already on, is not answered.
void TelnetDecoder::Enable(Side& side, bool wanted, Verbs verbs, std::uint8_t option,
                           std::string& replies) {
  if (side.state == OptionState::kWantYes) {
    side.state = OptionState::kYes;
  } else if (side.state == OptionState::kNo && !wanted) {
    Answer(side, 1, verbs.refuse, option, replies);
  } else if (side.state == OptionState::kNo && side.answers < kAnswersPerOption) {
    side.state = OptionState::kYes;
    Answer(side, kAnswersPerOption, verbs.agree, option, replies);
  }
}

// A demand to turn an option off: always followed; answered when the
// option was on (and answers are left for it), not when it refuses the
// door's own request or the option is already off.
void TelnetDecoder::Disable(Side& side, Verbs verbs, std::uint8_t option, std::string& replies) {
  const bool wasOn = side.state == OptionState::kYes;
  side.state = OptionState::kNo;
  if (wasOn) Answer(side, kAnswersPerOption, verbs.refuse, option, replies);
}

// One answer about one side of an option, while `allowed` answers are not
// yet used up.
void TelnetDecoder::Answer(Side& side, int allowed, std::uint8_t verb, std::uint8_t option,
                           std::string& replies) {
  if (side.answers >= allowed) return;
  ++side.answers;
  replies += Say(verb, option);
}

std::string TelnetDecoder::Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace platform
