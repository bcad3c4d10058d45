#pragma once
// The VGA's colour values: a 6-bit palette register (or border) value as the
// red, green and blue levels the DAC gives it in the default mode-3 setting.

#include <array>
#include <cstdint>

namespace logarix::platform {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Bits 0-2 are blue, green and red at two thirds, bits 3-5 the same at one
// third: each channel is 00h, 55h, AAh or FFh.
inline constexpr std::uint8_t kColourLevels[4] = {0x00, 0x55, 0xAA, 0xFF};

constexpr Rgb RegisterRgb(std::uint8_t value) {
  auto level = [value](int bit) {
    return kColourLevels[((value >> bit) & 1) * 2 + ((value >> (bit + 3)) & 1)];
  };
  return {level(2), level(1), level(0)};
}

// The palette entry whose register shows the colour nearest a register
// value's, the lowest of those as near.
constexpr int NearestColourIndex(const std::array<std::uint8_t, 16>& palette, std::uint8_t value) {
  const Rgb wanted = RegisterRgb(value);
  const auto distance = [wanted](std::uint8_t entry) {
    const Rgb c = RegisterRgb(entry);
    const auto d = [](int x, int y) { return (x - y) * (x - y); };
    return d(c.red, wanted.red) + d(c.green, wanted.green) + d(c.blue, wanted.blue);
  };
  int best = 0;
  int bestDistance = distance(palette[0]);
  for (std::size_t i = 1; i < palette.size(); ++i) {
    const int d = distance(palette[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace logarix::platform
