// PC keyboard key codes: a character key is its code; an extended key is
// NUL followed by its scan code, as the BIOS gives them.
#pragma once

#include <cstdint>

namespace platform {

struct PcKey {
  std::uint8_t ch = 0;    // character code; 0 for an extended key
  std::uint8_t scan = 0;  // scan code of an extended key; 0 for a character

  static constexpr PcKey Char(std::uint8_t c) { return PcKey{c, 0}; }
  static constexpr PcKey Extended(std::uint8_t s) { return PcKey{0, s}; }
  constexpr bool extended() const { return ch == 0; }
  // Character in the low byte, scan code in the high byte.
  constexpr std::uint16_t code() const {
    return static_cast<std::uint16_t>(ch | (scan << 8));
  }
  friend constexpr bool operator==(PcKey, PcKey) = default;
};

// Scan codes of the extended keys the programs use.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63,
                              kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                              kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
                              kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlF1 = 94, kCtrlF3 = 96, kCtrlF4 = 97,
                              kCtrlF5 = 98, kCtrlF10 = 103;
inline constexpr std::uint8_t kCtrlEnd = 117, kCtrlHome = 119;
inline constexpr std::uint8_t kAltX = 45, kAltN = 49;
}  // namespace scan

inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;

}  // namespace platform
