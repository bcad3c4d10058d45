#include "screen/glyph_stand_ins.h"

#include "screen/banner.h"
#include "screen/glyphs.h"

namespace logarix::screen {
namespace {

constexpr char32_t kSextantFirst = 0x1FB00;
constexpr char32_t kLeftHalfBlock = 0x258C, kRightHalfBlock = 0x2590, kFullBlock = 0x2588;
constexpr unsigned kLeftHalf = 0b010101, kRightHalf = 0b101010, kFull = 0b111111;

// A sextant pattern has bit 2 * band + column set for each inked sixth, bands
// from the top, column 0 on the left. Unicode lists the sextants in pattern
// order from U+1FB00, leaving out the blank, the two half blocks and the full
// block, which are older characters.
char32_t SextantCharacter(unsigned pattern) {
  switch (pattern) {
    case 0:
      return U' ';
    case kLeftHalf:
      return kLeftHalfBlock;
    case kRightHalf:
      return kRightHalfBlock;
    case kFull:
      return kFullBlock;
  }
  return kSextantFirst + pattern - 1 - (pattern > kLeftHalf) - (pattern > kRightHalf);
}

// The banner's letters ink only lines 4-15 of the upper row and 0-10 of the
// lower, so a piece's sextant bands divide those lines: a capital then stands
// six sextants high instead of four.
struct LineSpan {
  int first = 0;
  int end = kScanLines;
};

LineSpan InkedLines(std::uint8_t code) {
  for (int i = 0; i < kBanner.pieceCount; ++i) {
    if (kBanner.pieces[i].code != code) continue;
    if (kBanner.pieces[i].row == 0) return {kUpperInkFirst, kScanLines};
    return {0, kLowerInkLast + 1};
  }
  return {};
}

// A sixth counts as inked when at least half of its dots are.
char32_t Sextant(const std::uint8_t* bitmap, LineSpan span) {
  const int lines = span.end - span.first;
  unsigned pattern = 0;
  for (int band = 0; band < 3; ++band) {
    const int first = span.first + (lines * band + 2) / 3;
    const int end = span.first + (lines * (band + 1) + 2) / 3;
    for (int column = 0; column < 2; ++column) {
      int inked = 0;
      for (int line = first; line < end; ++line)
        for (int dot = 4 * column; dot < 4 * column + 4; ++dot)
          inked += (bitmap[line] >> (7 - dot)) & 1;
      if (2 * inked >= 4 * (end - first)) pattern |= 1u << (2 * band + column);
    }
  }
  return SextantCharacter(pattern);
}

}  // namespace

char32_t GlyphStandIn(std::uint8_t code, const std::uint8_t* bitmap) {
  switch (code) {
    case kCodeLeftArrowhead:
      return U'\u25C0';  // ◀
    case kCodeLeftShaft:
    case kCodeRightShaft:
      return U'\u2500';  // ─
    case kCodeRightArrowhead:
      return U'\u25B6';  // ▶
    case kCodeSubscriptTen:
      return U'\u23E8';  // ⏨, the decimal exponent symbol
  }
  return Sextant(bitmap, InkedLines(code));
}

}  // namespace logarix::screen
