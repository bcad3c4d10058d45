#pragma once
// The font a VGA's ROM would hold, for every code the program does not
// load a glyph of its own for, and the glyphs of the few key labels the
// code page lacks. Generated at build time from GNU Unifont.

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace logarix::pixels {

// 256 glyphs of 16 scan lines, the most significant bit the leftmost dot:
// the layout of VideoState::font.
using FontBitmaps = std::array<std::uint8_t, 256 * platform::kGlyphBytes>;

extern const FontBitmaps kRomFont;

// Characters that PC keyboards print on their keys but code page 437 has
// not (⌫, ⌨), for the page's keys.
struct KeyCapGlyph {
  char32_t character = 0;
  std::array<std::uint8_t, platform::kGlyphBytes> lines{};
};
inline constexpr int kKeyCapGlyphCount = 2;
extern const std::array<KeyCapGlyph, kKeyCapGlyphCount> kKeyCapGlyphs;

}  // namespace logarix::pixels
