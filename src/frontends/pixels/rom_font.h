#pragma once
// The font a VGA's ROM would hold, for every code the program does not
// load a glyph of its own for. Generated at build time from GNU Unifont.

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace logarix::pixels {

// 256 glyphs of 16 scan lines, the most significant bit the leftmost dot:
// the layout of VideoState::font.
using FontBitmaps = std::array<std::uint8_t, 256 * platform::kGlyphBytes>;

extern const FontBitmaps kRomFont;

}  // namespace logarix::pixels
