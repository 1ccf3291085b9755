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
    doorOn_.set(option);
    out += Say(kWill, option);
  }
  for (std::uint8_t option : {kSuppressGoAhead, kBinary}) {
    callerOn_.set(option);
    out += Say(kDo, option);
  }
  return out;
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
      Command(byte, replies);
      if (byte == kIac) data += static_cast<char>(kIac);
      return;
    case State::kOption:
      Option(byte, replies);
      state_ = State::kData;
      return;
    case State::kSubnegotiation:
      if (byte == kIac) state_ = State::kSubnegotiationIac;
      return;
    case State::kSubnegotiationIac:
      state_ = byte == kSe ? State::kData : State::kSubnegotiation;
      return;
  }
}

// The byte after IAC: a doubled IAC is a data byte, an option verb waits for
// its option, SB starts a subnegotiation; any other command is dropped.
void TelnetDecoder::Command(std::uint8_t byte, std::string& /*replies*/) {
  if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSubnegotiation;
  } else {
    state_ = State::kData;
  }
}

// An option request: agreed or refused, answered only when it changes what
// the door does, so that two sides never answer each other for ever.
void TelnetDecoder::Option(std::uint8_t option, std::string& replies) {
  switch (verb_) {
    case kDo:
      if (DoorWill(option)) {
        if (!doorOn_.test(option)) replies += Say(kWill, option);
        doorOn_.set(option);
      } else if (!wontSent_.test(option)) {
        wontSent_.set(option);
        replies += Say(kWont, option);
      }
      return;
    case kDont:
      if (doorOn_.test(option)) replies += Say(kWont, option);
      doorOn_.reset(option);
      return;
    case kWill:
      if (DoorWants(option)) {
        if (!callerOn_.test(option)) replies += Say(kDo, option);
        callerOn_.set(option);
      } else if (!dontSent_.test(option)) {
        dontSent_.set(option);
        replies += Say(kDont, option);
      }
      return;
    case kWont:
      if (callerOn_.test(option)) replies += Say(kDont, option);
      callerOn_.reset(option);
      return;
  }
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
