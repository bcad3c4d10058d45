#pragma once
// What a text-only display (the terminal, a text dump) shows for a code
// whose glyph the program redefines, since it cannot load the bitmap
// itself. The command line hands GlyphStandIn to the displays it makes, as
// their platform::StandInRule.

#include <cstdint>

namespace logarix::screen {

// The arrow pieces and the subscript ten have characters of their own; a
// banner piece becomes the sextant or block character drawn from its bitmap.
char32_t GlyphStandIn(std::uint8_t code, const std::uint8_t* bitmap);

}  // namespace logarix::screen
