// Telnet's rules on a caller's connection that a board hands over raw:
// commands and option negotiation are taken out of what the caller sends, a
// carriage return followed by NUL or LF reads as one Enter, and a 0xFF data
// byte is doubled on the way out.
//
// The decoder is push-style and does no I/O: bytes in, the caller's data and
// the door's answers out, a command split across reads handled. The door
// asks to echo and to suppress go-ahead, and for binary both ways (CP437
// bytes above 127 pass whole); any other option is refused once.
//
// Negotiation keeps each option's state on either side the way RFC 1143
// does (no, yes, wanting no, wanting yes), so that an answer to the door's
// own request is never answered again; and the door answers each option
// only so many times, so that a caller who keeps flipping options (or
// answers every answer with its opposite) cannot keep it talking. A
// subnegotiation longer than any the door could need is ended where it
// passes that length: a caller who never ends one loses only that much of
// what he types.
#pragma once

#include <array>
#include <cstddef>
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
  // The bytes a subnegotiation may hold (its option included); the next
  // byte ends it and is the caller's data again.
  static constexpr std::size_t kSubnegotiationLimit = 1024;
  // The answers the door gives about one option on one side over a whole
  // connection; one only for an option it does not do.
  static constexpr int kAnswersPerOption = 8;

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
  // Where one side of one option stands: RFC 1143's states without its
  // queue, and without "wanting no", since the door asks once, at the
  // opening, and only to turn options on.
  enum class OptionState : std::uint8_t { kNo, kYes, kWantYes };
  // One side of one option: the door's (it does the option) or the
  // caller's (the caller does it), and the answers given about it.
  struct Side {
    OptionState state = OptionState::kNo;
    int answers = 0;
  };
  // The verbs that answer a request about one side: agreeing and refusing.
  struct Verbs {
    std::uint8_t agree;
    std::uint8_t refuse;
  };

  void Command(std::uint8_t byte);
  void Option(std::uint8_t option, std::string& replies);
  void InSubnegotiation(std::uint8_t byte, std::string& data, std::string& replies);
  void AskToEnable(Side& side, std::uint8_t verb, std::uint8_t option, std::string& out);
  static void Enable(Side& side, bool wanted, Verbs verbs, std::uint8_t option,
                     std::string& replies);
  static void Disable(Side& side, Verbs verbs, std::uint8_t option, std::string& replies);
  static void Answer(Side& side, int allowed, std::uint8_t verb, std::uint8_t option,
                     std::string& replies);
  static bool DoorWill(std::uint8_t option);
  static bool DoorWants(std::uint8_t option);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  std::size_t subnegotiationBytes_ = 0;
  std::array<Side, 256> door_{};    // options the door does
  std::array<Side, 256> caller_{};  // options the caller does
};

}  // namespace platform
