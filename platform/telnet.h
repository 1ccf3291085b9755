// Telnet's rules on a caller's connection that a board hands over raw:
// commands and option negotiation are taken out of what the caller sends, a
// carriage return followed by NUL or LF reads as one Enter, and a 0xFF data
// byte is doubled on the way out.
//
// The decoder is push-style and does no I/O: bytes in, the caller's data and
// the door's answers out, a command split across reads handled. The door
// asks to echo and to suppress go-ahead, and for binary both ways (CP437
// bytes above 127 pass whole); any other option is refused once.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

namespace telnet {
inline constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                              kSb = 250, kSe = 240;
inline constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetDecoder {
 public:
  TelnetDecoder();

  // What the door says first: it will echo and suppress go-ahead, and asks
  // for binary both ways.
  std::string Opening();

  // Feeds one byte from the caller: data goes to `data`, answers to option
  // requests to `replies` (to be sent back to the caller).
  void Push(std::uint8_t byte, std::string& data, std::string& replies);
  // The same for a run of bytes.
  void Push(std::string_view bytes, std::string& data, std::string& replies);

  // The door's bytes as telnet sends them: each 0xFF doubled.
  static std::string Escape(std::string_view bytes);

 private:
  enum class State { kData, kAfterCr, kIac, kOption, kSubnegotiation, kSubnegotiationIac };
  void Command(std::uint8_t byte, std::string& replies);
  void Option(std::uint8_t option, std::string& replies);
  static bool DoorWill(std::uint8_t option);
  static bool DoorWants(std::uint8_t option);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  std::bitset<256> doorOn_;    // options the door has agreed to do
  std::bitset<256> callerOn_;  // options the door has asked the caller to do
  std::bitset<256> wontSent_;  // unwanted options the door refused to do
  std::bitset<256> dontSent_;  // unwanted options the door refused the caller
};

}  // namespace platform
