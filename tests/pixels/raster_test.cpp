// The rasteriser on small hand-made screens and fonts: colours, the ninth
// dot column, glyph sources, the cursor, blinking and the border; labels in
// the page's letters.
#include <gtest/gtest.h>

#include "frontends/pixels/raster.h"

namespace logarix::pixels {
namespace {

constexpr platform::Rgb kBlack{0x00, 0x00, 0x00};
constexpr platform::Rgb kWhite{0xFF, 0xFF, 0xFF};

// A font in which code n draws the byte n on every scan line, so that each
// glyph is told apart by its dots.
FontBitmaps StripedFont() {
  FontBitmaps font{};
  for (int code = 0; code < 256; ++code)
    for (int line = 0; line < platform::kGlyphBytes; ++line)
      font[code * platform::kGlyphBytes + line] = static_cast<std::uint8_t>(code);
  return font;
}

// A blank page: spaces on attribute 07h, the mode-3 palette, no cursor.
platform::VideoState BlankScreen() {
  platform::VideoState video;
  for (int i = 0; i < platform::kPageBytes; i += 2) {
    video.page[i] = ' ';
    video.page[i + 1] = 0x07;
  }
  video.palette = platform::kDefaultPalette;
  video.cursor.startLine = platform::kCursorHiddenBit;
  return video;
}

void Put(platform::VideoState& video, int column, int row, std::uint8_t code, std::uint8_t attr) {
  video.page[2 * (row * platform::kScreenColumns + column)] = code;
  video.page[2 * (row * platform::kScreenColumns + column) + 1] = attr;
}

// The nine dots of a cell's scan line, 1 where the pixel is the colour ink.
std::string Dots(const Picture& picture, int column, int row, int line, platform::Rgb ink,
                 int border = 0) {
  std::string dots;
  for (int x = 0; x < kCellWidth; ++x)
    dots += picture.at(border + column * kCellWidth + x, border + row * kCellHeight + line) == ink
                ? '1'
                : '0';
  return dots;
}

TEST(Raster, PaletteRegistersGiveTheColoursInFourLevels) {
  platform::VideoState video = BlankScreen();
  Put(video, 0, 0, 0xFF, 0x1E);  // dots of every column: foreground
  Put(video, 1, 0, 0x00, 0x1E);  // no dots: background
  Put(video, 2, 0, 0xFF, 0x07);
  video.palette[1] = 0x26;
  video.palette[14] = 0x11;
  const Picture picture = RasterisePage(video, StripedFont());
  EXPECT_EQ(picture.width, 720);
  EXPECT_EQ(picture.height, 400);
  EXPECT_EQ(picture.at(3, 5), (platform::Rgb{0x00, 0x55, 0xAA}));          // register 14 = 11h
  EXPECT_EQ(picture.at(9 + 3, 5), (platform::Rgb{0xFF, 0xAA, 0x00}));      // register 1 = 26h
  EXPECT_EQ(picture.at(2 * 9 + 3, 5), (platform::Rgb{0xAA, 0xAA, 0xAA}));  // register 7 = 07h
  EXPECT_EQ(picture.at(719, 399), kBlack);                                 // register 0 = 00h
}

TEST(Raster, TheNinthColumnRepeatsTheEighthOnlyForCodesC0hToDFh) {
  // In the striped font codes with bit 0 set ink their eighth dot.
  platform::VideoState video = BlankScreen();
  const std::uint8_t codes[] = {0xBF, 0xC0, 0xC1, 0xDF, 0xE1, 0x01, 0xFF};
  for (int i = 0; i < 7; ++i) Put(video, i, 3, codes[i], 0x0F);
  const Picture picture = RasterisePage(video, StripedFont());
  EXPECT_EQ(Dots(picture, 0, 3, 0, kWhite), "101111110");   // BFh
  EXPECT_EQ(Dots(picture, 1, 3, 0, kWhite), "110000000");   // C0h: eighth dot blank
  EXPECT_EQ(Dots(picture, 2, 3, 0, kWhite), "110000011");   // C1h
  EXPECT_EQ(Dots(picture, 3, 3, 0, kWhite), "110111111");   // DFh
  EXPECT_EQ(Dots(picture, 4, 3, 0, kWhite), "111000010");   // E1h
  EXPECT_EQ(Dots(picture, 5, 3, 0, kWhite), "000000010");   // 01h
  EXPECT_EQ(Dots(picture, 6, 3, 15, kWhite), "111111110");  // FFh
}

TEST(Raster, LoadedGlyphsComeFromTheMachinesFontTheRestFromTheRom) {
  platform::VideoState video = BlankScreen();
  video.font[0x41 * platform::kGlyphBytes + 4] = 0x81;
  video.userGlyphs.set(0x41);
  Put(video, 0, 0, 0x41, 0x0F);
  Put(video, 1, 0, 0x42, 0x0F);
  const Picture picture = RasterisePage(video, StripedFont());
  EXPECT_EQ(Dots(picture, 0, 0, 4, kWhite), "100000010");
  EXPECT_EQ(Dots(picture, 0, 0, 5, kWhite), "000000000");
  EXPECT_EQ(Dots(picture, 1, 0, 5, kWhite), "010000100");  // 42h from the ROM font
}

TEST(Raster, TheCursorCoversItsScanLinesInTheCellsForeground) {
  struct Case {
    std::uint8_t start, end;
    int first, last;  // -1: no cursor
  };
  const Case cases[] = {
      {6, 7, 13, 14},     // the underline, placed as the BIOS places it in a 16-line cell
      {2, 15, 2, 15},     // the block
      {0x20, 0, -1, -1},  // hidden
      {9, 4, -1, -1},     // start below the end: nothing, as on the VGA
      {12, 31, 12, 15},   // clipped to the cell
  };
  for (const Case& c : cases) {
    platform::VideoState video = BlankScreen();
    Put(video, 5, 2, 0x00, 0x4E);
    video.palette[14] = 0x3F;
    video.cursor = {5, 2, c.start, c.end};
    const Picture picture = RasterisePage(video, StripedFont());
    const Picture off = RasterisePage(video, StripedFont(), {false, true});
    for (int line = 0; line < kCellHeight; ++line) {
      const bool lit = line >= c.first && line <= c.last;
      EXPECT_EQ(Dots(picture, 5, 2, line, kWhite), lit ? "111111111" : "000000000")
          << int{c.start} << "," << int{c.end} << " line " << line;
      EXPECT_EQ(Dots(off, 5, 2, line, kWhite), "000000000");
    }
  }
}

TEST(Raster, BlinkingCharactersHideTheirInkInTheOffHalf) {
  platform::VideoState video = BlankScreen();
  Put(video, 0, 0, 0xFF, 0x9F);  // blink bit, background 1, foreground 15
  const Picture on = RasterisePage(video, StripedFont(), {true, true});
  const Picture off = RasterisePage(video, StripedFont(), {true, false});
  const platform::Rgb blue{0x00, 0x00, 0xAA};
  EXPECT_EQ(Dots(on, 0, 0, 0, kWhite), "111111110");
  EXPECT_EQ(Dots(on, 0, 0, 0, blue), "000000001");
  EXPECT_EQ(Dots(off, 0, 0, 0, blue), "111111111");
}

TEST(Raster, TheBorderSurroundsThePageInItsColour) {
  platform::VideoState video = BlankScreen();
  video.border = 0x11;
  Put(video, 0, 0, 0xFF, 0x0F);
  const Picture picture = RasterisePage(video, StripedFont(), {}, 8);
  ASSERT_EQ(picture.width, 736);
  ASSERT_EQ(picture.height, 416);
  const platform::Rgb border{0x00, 0x55, 0xAA};
  for (int x = 0; x < 736; ++x) {
    EXPECT_EQ(picture.at(x, 0), border);
    EXPECT_EQ(picture.at(x, 7), border);
    EXPECT_EQ(picture.at(x, 408), border);
    EXPECT_EQ(picture.at(x, 415), border);
  }
  for (int y = 8; y < 408; ++y) {
    EXPECT_EQ(picture.at(7, y), border);
    EXPECT_EQ(picture.at(728, y), border);
  }
  EXPECT_EQ(picture.at(8, 8), kWhite);
  EXPECT_EQ(picture.at(727, 407), kBlack);
  EXPECT_EQ(Dots(picture, 0, 0, 0, kWhite, 8), "111111110");
}

TEST(Raster, TheCursorBlinksEveryEightFramesAndCharactersEverySixteen) {
  // Mode 3 runs at 28.322 MHz / (900 x 449) = 70.087 frames a second:
  // frame 8 begins at 114.145 ms, frame 16 at 228.289 ms, frame 32 at
  // 456.578 ms.
  struct Case {
    std::uint64_t microseconds;
    bool cursorOn, charactersOn;
  };
  const Case cases[] = {
      {0, true, true},        {114'144, true, true},        {114'145, false, true},
      {228'288, false, true}, {228'289, true, false},       {456'577, false, false},
      {456'578, true, true},  {3'600'000'000, true, false},  // frame 252311
  };
  for (const Case& c : cases) {
    const BlinkPhase phase = BlinkPhaseAt(c.microseconds);
    EXPECT_EQ(phase.cursorOn, c.cursorOn) << c.microseconds;
    EXPECT_EQ(phase.charactersOn, c.charactersOn) << c.microseconds;
  }
  EXPECT_EQ(NextBlinkChange(0), 114'145u);
  EXPECT_EQ(NextBlinkChange(114'144), 114'145u);
  EXPECT_EQ(NextBlinkChange(114'145), 228'289u);
}

// The page's keys are labelled in the ROM font's letters, nine dots a cell,
// with the key-cap glyphs the code page lacks.
TEST(Raster, LabelsAreTheRomFontsCellsOneByteADot) {
  const LabelDots label = RasteriseLabel(U"A\u2550\u232B\u20AC");  // A ═ ⌫ €
  ASSERT_EQ(label.width, 36);
  ASSERT_EQ(label.height, 16);
  auto line = [&](int cell, int y) {
    std::string dots;
    for (int x = 0; x < kCellWidth; ++x)
      dots += label.dots[y * 36 + cell * kCellWidth + x] ? '1' : '0';
    return dots;
  };
  // Unifont's A, line 9: 7Eh, the ninth column blank.
  EXPECT_EQ(line(0, 9), "011111100");
  // ═ (CDh) is a line graphic: its lines run on into the ninth column.
  EXPECT_EQ(line(1, 6), "111111111");
  EXPECT_EQ(line(1, 7), "000000000");
  // Unifont's ⌫, lines 7 to 9: 3Fh 55h 89h.
  EXPECT_EQ(line(2, 7), "001111110");
  EXPECT_EQ(line(2, 8), "010101010");
  EXPECT_EQ(line(2, 9), "100010010");
  // The euro sign is in neither: a blank cell.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(line(3, y), "000000000");
}

}  // namespace
}  // namespace logarix::pixels
