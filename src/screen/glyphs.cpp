#include "screen/glyphs.h"

#include "platform/machine.h"

namespace logarix::screen {

const std::array<std::uint8_t, kGlyphSet1Count * 16> kGlyphSet1{};
const std::array<std::uint8_t, kGlyphSet2Count * 16> kGlyphSet2{};
const std::array<std::uint8_t, kGlyphSet3Count * 16> kGlyphSet3{};

void LoadGlyphs(std::uint8_t firstCode, std::uint8_t count, const std::uint8_t* bitmaps) {
  auto& video = platform::ActiveMachine->video;
  for (int g = 0; g < count; ++g) {
    const int code = (firstCode + g) & 0xFF;
    for (int line = 0; line < platform::kGlyphBytes; ++line)
      video.font[code * platform::kGlyphBytes + line] = bitmaps[g * platform::kGlyphBytes + line];
    video.userGlyphs.set(code);
  }
}

std::string_view BannerLine1() { return std::string_view("                                            "); }
std::string_view BannerLine2() { return std::string_view("                                            "); }

}  // namespace logarix::screen
