#pragma once
// The program's own glyphs: the title banner pieces, the long menu arrows and
// the subscript ten, loaded over codes of the code page at start-up.

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace logarix::screen {

inline constexpr std::uint8_t kGlyphSet1First = 0xD0, kGlyphSet1Count = 15;
inline constexpr std::uint8_t kGlyphSet2First = 0xC1, kGlyphSet2Count = 7;
inline constexpr std::uint8_t kGlyphSet3First = 0x82, kGlyphSet3Count = 35;

// The codes with a picture of their own; the rest of the three sets are
// banner pieces.
inline constexpr std::uint8_t kCodeLeftArrowhead = 0xC1;   // long left arrow, first cell
inline constexpr std::uint8_t kCodeLeftShaft = 0xC7;       // long left arrow, second cell
inline constexpr std::uint8_t kCodeRightShaft = 0xC2;      // long right arrow, first cell
inline constexpr std::uint8_t kCodeRightArrowhead = 0xA4;  // long right arrow, second cell
inline constexpr std::uint8_t kCodeSubscriptTen = 0xA3;

extern const std::array<std::uint8_t, kGlyphSet1Count * 16> kGlyphSet1;
extern const std::array<std::uint8_t, kGlyphSet2Count * 16> kGlyphSet2;
extern const std::array<std::uint8_t, kGlyphSet3Count * 16> kGlyphSet3;

// Writes count bitmaps of 16 scan lines into the font from firstCode on, and
// marks those codes as redefined.
void LoadGlyphs(const ScreenState& Screen, std::uint8_t firstCode, std::uint8_t count,
                const std::uint8_t* bitmaps);

// The two 44-cell lines of the title banner.
std::string_view BannerLine1();
std::string_view BannerLine2();

}  // namespace logarix::screen
