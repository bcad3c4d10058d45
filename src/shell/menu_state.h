#pragma once
// The main menu's state and colour tables, kept for the whole run.

#include <array>
#include <cstdint>

namespace logarix::shell {

struct MenuState {
  std::uint8_t MenuSelection = 1;     // the highlighted conversion, 1..12
  std::uint8_t ActiveConversion = 0;  // the conversion whose form runs now; 0 = none
  std::int16_t BackgroundIndex = 11;  // into BackgroundColours
  std::int16_t MenuIndex = 2;         // into MenuColours
};

// Palette values for register 3 (and the border) and register 2.
inline constexpr std::array<std::uint8_t, 16> BackgroundColours = {
    0x00, 0x01, 0x14, 0x04, 0x15, 0x05, 0x38, 0x30, 0x18, 0x08, 0x28, 0x11, 0x31, 0x21, 0x29, 0x39};
inline constexpr std::array<std::uint8_t, 16> MenuColours = {
    0x18, 0x02, 0x2A, 0x23, 0x20, 0x04, 0x1C, 0x05, 0x01, 0x11, 0x21, 0x19, 0x29, 0x2B, 0x15, 0x1D};

}  // namespace logarix::shell
