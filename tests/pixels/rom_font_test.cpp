// The ROM font made from GNU Unifont: each code page 437 code holds the
// glyph of its Unicode character.
#include <gtest/gtest.h>

#include "frontends/pixels/rom_font.h"

namespace logarix::pixels {
namespace {

TEST(RomFont, EachCodeHoldsUnifontsGlyphOfItsCharacter) {
  struct Case {
    std::uint8_t code;
    std::array<std::uint8_t, 16> lines;  // Unifont 15's glyph of the character
  };
  const Case cases[] = {
      {0x41, {0, 0, 0, 0, 0x18, 0x24, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0, 0}},  // A
      {0x01, {0, 0, 0, 0, 0x3C, 0x42, 0x81, 0xA5, 0x81, 0xA5, 0x99, 0x42, 0x3C, 0, 0, 0}},  // ☺
      {0x7F, {0, 0, 0, 0, 0, 0, 0x18, 0x24, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0}},     // ⌂
      {0xB0,
       {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88,
        0x22}},                                                        // ░
      {0xCD, {0, 0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}},  // ═
      {0xE6, {0, 0, 0, 0, 0, 0, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x66, 0x59, 0x40, 0x80}},  // µ
      {0x00, {}},  // blank, as the VGA's code 0
      {0x20, {}},
      {0xFF, {}},  // no-break space
  };
  for (const Case& c : cases)
    for (int line = 0; line < 16; ++line)
      EXPECT_EQ(kRomFont[c.code * 16 + line], c.lines[line])
          << "code " << int{c.code} << " line " << line;
}

}  // namespace
}  // namespace logarix::pixels
