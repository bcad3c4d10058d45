#include "screen/glyphs.h"

#include <cstddef>

#include "platform/machine.h"
#include "screen/banner.h"

namespace logarix::screen {
namespace {

// The arrowheads' shafts fill scan line 7 to the cell edge, and the shaft
// pieces continue it, so each pair reads as one long arrow.
constexpr GlyphBitmap kLeftArrowhead = {0,    0,    0,    0, 0x08, 0x18, 0x78, 0xFF,
                                        0x78, 0x18, 0x08, 0, 0,    0,    0,    0};
constexpr GlyphBitmap kLeftShaft = {0, 0, 0, 0, 0, 0, 0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr GlyphBitmap kRightShaft = {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr GlyphBitmap kRightArrowhead = {0,    0,    0,    0, 0x10, 0x18, 0x1E, 0xFF,
                                         0x1E, 0x18, 0x10, 0, 0,    0,    0,    0};
// A small one and zero side by side in the lower part of the cell.
constexpr GlyphBitmap kSubscriptTen = {0, 0,    0,    0,    0,    0,    0,    0,
                                       0, 0x46, 0xC9, 0x49, 0x49, 0x49, 0xEE, 0};

constexpr GlyphBitmap GlyphOf(std::uint8_t code) {
  switch (code) {
    case kCodeLeftArrowhead:
      return kLeftArrowhead;
    case kCodeLeftShaft:
      return kLeftShaft;
    case kCodeRightShaft:
      return kRightShaft;
    case kCodeRightArrowhead:
      return kRightArrowhead;
    case kCodeSubscriptTen:
      return kSubscriptTen;
  }
  for (int i = 0; i < kBanner.pieceCount; ++i)
    if (kBanner.pieces[i].code == code) return kBanner.pieces[i].bitmap;
  return {};  // a piece code the lettering leaves spare
}

template <std::size_t Count>
constexpr std::array<std::uint8_t, Count * kScanLines> GlyphSet(std::uint8_t firstCode) {
  std::array<std::uint8_t, Count * kScanLines> set{};
  for (std::size_t g = 0; g < Count; ++g) {
    const GlyphBitmap bitmap = GlyphOf(static_cast<std::uint8_t>(firstCode + g));
    for (int line = 0; line < kScanLines; ++line) set[g * kScanLines + line] = bitmap[line];
  }
  return set;
}

}  // namespace

constexpr std::array<std::uint8_t, kGlyphSet1Count* 16> kGlyphSet1 =
    GlyphSet<kGlyphSet1Count>(kGlyphSet1First);
constexpr std::array<std::uint8_t, kGlyphSet2Count* 16> kGlyphSet2 =
    GlyphSet<kGlyphSet2Count>(kGlyphSet2First);
constexpr std::array<std::uint8_t, kGlyphSet3Count* 16> kGlyphSet3 =
    GlyphSet<kGlyphSet3Count>(kGlyphSet3First);

void LoadGlyphs(const ScreenState& Screen, std::uint8_t firstCode, std::uint8_t count,
                const std::uint8_t* bitmaps) {
  auto& video = Screen.machine->video;
  for (int g = 0; g < count; ++g) {
    const int code = (firstCode + g) & 0xFF;
    const std::uint8_t* bitmap = bitmaps + g * platform::kGlyphBytes;
    for (int line = 0; line < platform::kGlyphBytes; ++line)
      video.font[code * platform::kGlyphBytes + line] = bitmap[line];
    video.userGlyphs.set(code);
  }
}

std::string_view BannerLine1() {
  return {kBanner.lines[0].data(), kBannerCells};
}
std::string_view BannerLine2() {
  return {kBanner.lines[1].data(), kBannerCells};
}

}  // namespace logarix::screen
