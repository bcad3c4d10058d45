#include "screen/glyph_stand_ins.h"

#include <array>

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

constexpr const BannerPiece* FindPiece(std::uint8_t code) {
  for (int i = 0; i < kBanner.pieceCount; ++i)
    if (kBanner.pieces[i].code == code) return &kBanner.pieces[i];
  return nullptr;
}

LineSpan InkedLines(std::uint8_t code) {
  const BannerPiece* piece = FindPiece(code);
  if (piece == nullptr) return {};
  if (piece->row == 0) return {kUpperInkFirst, kScanLines};
  return {0, kLowerInkLast + 1};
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

// Where the sets without sextants show the title as text: in the banner's
// upper line, as near its middle as lets every letter fall on a cell that
// holds a piece (a blank cell of the banner shows nothing but a blank).
constexpr int TitleTextOffset() {
  const std::array<char, kBannerCells>& line = kBanner.lines[0];
  const int size = static_cast<int>(kBannerText.size());
  const int middle = (kBannerCells - size) / 2;
  for (int distance = 0; distance <= middle; ++distance) {
    for (const int offset : {middle - distance, middle + distance}) {
      if (offset < 0 || offset + size > kBannerCells) continue;
      bool fits = true;
      for (int i = 0; i < size; ++i)
        if (kBannerText[i] != ' ' && line[offset + i] == ' ') fits = false;
      if (fits) return offset;
    }
  }
  return -1;
}
constexpr int kTitleTextOffset = TitleTextOffset();
static_assert(kTitleTextOffset >= 0, "the title text finds no place on the banner's pieces");

// A banner piece's share of the title text: the title's character above it
// in the upper line, a blank in the lower line and out of place.
char32_t TitleTextAt(int cell) {
  if (cell == kNoCell || cell / platform::kScreenColumns != kBannerRow - 1) return U' ';
  const int at = cell % platform::kScreenColumns - (kBannerColumn - 1) - kTitleTextOffset;
  if (at < 0 || at >= static_cast<int>(kBannerText.size())) return U' ';
  return static_cast<unsigned char>(kBannerText[at]);
}

// The pictures of their own, set by set. Without its subscript, "Log"
// reads as the common logarithm it is.
struct SetCharacters {
  char32_t leftArrowhead, shaft, rightArrowhead, subscriptTen;
};
// clang-format off
constexpr SetCharacters kSextantSet = {U'\u25C0', U'\u2500', U'\u25B6', U'\u23E8'};  // ◀ ─ ▶ ⏨
constexpr SetCharacters kCommonSet  = {U'\u25C4', U'\u2500', U'\u25BA', U' '};       // ◄ ─ ►
constexpr SetCharacters kTextSet    = {U'<',      U'-',      U'>',      U' '};
// clang-format on

const SetCharacters& CharactersOf(GlyphSet set) {
  switch (set) {
    case GlyphSet::Sextants:
      return kSextantSet;
    case GlyphSet::Common:
      return kCommonSet;
    case GlyphSet::Text:
      break;
  }
  return kTextSet;
}

template <GlyphSet set>
char32_t RuleOf(std::uint8_t code, const std::uint8_t* bitmap, int cell) {
  return GlyphStandIn(set, code, bitmap, cell);
}

}  // namespace

std::optional<GlyphSet> GlyphSetNamed(std::string_view name) {
  if (name == "sextants") return GlyphSet::Sextants;
  if (name == "common") return GlyphSet::Common;
  if (name == "text") return GlyphSet::Text;
  return std::nullopt;
}

char32_t GlyphStandIn(GlyphSet set, std::uint8_t code, const std::uint8_t* bitmap, int cell) {
  const SetCharacters& characters = CharactersOf(set);
  switch (code) {
    case kCodeLeftArrowhead:
      return characters.leftArrowhead;
    case kCodeLeftShaft:
    case kCodeRightShaft:
      return characters.shaft;
    case kCodeRightArrowhead:
      return characters.rightArrowhead;
    case kCodeSubscriptTen:
      return characters.subscriptTen;
  }
  if (set != GlyphSet::Sextants) return FindPiece(code) != nullptr ? TitleTextAt(cell) : 0;
  return Sextant(bitmap, InkedLines(code));
}

platform::StandInRule StandInRuleOf(GlyphSet set) {
  switch (set) {
    case GlyphSet::Sextants:
      return RuleOf<GlyphSet::Sextants>;
    case GlyphSet::Common:
      return RuleOf<GlyphSet::Common>;
    case GlyphSet::Text:
      break;
  }
  return RuleOf<GlyphSet::Text>;
}

}  // namespace logarix::screen
