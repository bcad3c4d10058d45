#include "frontends/pixels/raster.h"

#include <array>

#include "platform/cp437.h"

namespace logarix::pixels {
namespace {

// Mode 3's timing: a 28.322 MHz dot clock, 900 dots by 449 lines a frame.
constexpr std::uint64_t kDotClockKilohertz = 28'322;
constexpr std::uint64_t kDotsPerFrame = 900 * 449;
constexpr std::uint64_t kCursorBlinkFrames = 8;      // per half period
constexpr std::uint64_t kCharacterBlinkFrames = 16;  // per half period

constexpr std::uint64_t FrameAt(std::uint64_t microseconds) {
  return microseconds * kDotClockKilohertz / (kDotsPerFrame * 1000);
}

constexpr std::uint64_t FrameStart(std::uint64_t frame) {
  return (frame * kDotsPerFrame * 1000 + kDotClockKilohertz - 1) / kDotClockKilohertz;
}

// The BIOS's cursor emulation: a shape given for an 8-line cell (both lines
// below 8) is scaled to the 16-line cell, which puts the underline 6-7 on
// lines 13-14, where the VGA draws mode 3's own underline cursor.
constexpr int kEmulatedCellLines = 8;
constexpr std::uint8_t kCursorLineMask = 0x1F;

// One scan line of a glyph as the cell's nine dots, the most significant the
// leftmost.
unsigned NineDots(std::uint8_t code, unsigned glyphLine) {
  const bool lineGraphics = code >= kLineGraphicsFirst && code <= kLineGraphicsLast;
  return glyphLine << 1 | (lineGraphics ? glyphLine & 1 : 0);
}

// The glyph a label shows for a character, null for none.
const std::uint8_t* LabelGlyph(char32_t c, std::uint8_t& code) {
  for (const KeyCapGlyph& glyph : kKeyCapGlyphs)
    if (glyph.character == c) return glyph.lines.data();
  for (int k = 1; k < 256; ++k) {
    if (platform::kCp437ToUnicode[k] == c) {
      code = static_cast<std::uint8_t>(k);
      return kRomFont.data() + k * platform::kGlyphBytes;
    }
  }
  return nullptr;
}

void Put(std::uint8_t* pixel, platform::Rgb c) {
  pixel[0] = c.red;
  pixel[1] = c.green;
  pixel[2] = c.blue;
}

}  // namespace

BlinkPhase BlinkPhaseAt(std::uint64_t microseconds) {
  const std::uint64_t frame = FrameAt(microseconds);
  return {(frame / kCursorBlinkFrames) % 2 == 0, (frame / kCharacterBlinkFrames) % 2 == 0};
}

std::uint64_t NextBlinkChange(std::uint64_t microseconds) {
  const std::uint64_t frame = FrameAt(microseconds);
  return FrameStart((frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames);
}

CursorLines CursorScanLines(const platform::Cursor& cursor) {
  if (cursor.startLine & platform::kCursorHiddenBit) return {};
  int first = cursor.startLine & kCursorLineMask;
  int last = cursor.endLine & kCursorLineMask;
  if (first < kEmulatedCellLines && last < kEmulatedCellLines) {
    first = 2 * first + 1;
    last = 2 * last;
  }
  if (last >= kCellHeight) last = kCellHeight - 1;
  if (first > last) return {};
  return {true, first, last};
}

void RasterisePage(const platform::VideoState& video, const FontBitmaps& romFont, BlinkPhase phase,
                   int border, Picture& out) {
  out.width = kPageWidth + 2 * border;
  out.height = kPageHeight + 2 * border;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);

  std::array<platform::Rgb, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = platform::RegisterRgb(video.palette[i]);
  const platform::Rgb borderColour = platform::RegisterRgb(video.border);
  const std::size_t stride = static_cast<std::size_t>(out.width) * 3;
  for (int y = 0; y < out.height; ++y) {
    const bool borderRow = y < border || y >= border + kPageHeight;
    for (int x = 0; x < out.width; ++x)
      if (borderRow || x < border || x >= border + kPageWidth)
        Put(&out.rgb[y * stride + 3 * x], borderColour);
  }

  const CursorLines cursor = CursorScanLines(video.cursor);
  const int cursorCell = cursor.shown && phase.cursorOn &&
                                 video.cursor.column < platform::kScreenColumns &&
                                 video.cursor.row < platform::kScreenRows
                             ? video.cursor.row * platform::kScreenColumns + video.cursor.column
                             : -1;
  for (int cell = 0; cell < platform::kScreenColumns * platform::kScreenRows; ++cell) {
    const std::uint8_t code = video.page[2 * cell];
    const std::uint8_t attr = video.page[2 * cell + 1];
    const platform::Rgb foreground = colours[attr & 0x0F];
    const platform::Rgb background = colours[(attr >> 4) & 0x07];
    const bool inkShown = !(attr & kAttrBlink) || phase.charactersOn;
    const std::uint8_t* glyph = (video.userGlyphs[code] ? video.font.data() : romFont.data()) +
                                code * platform::kGlyphBytes;
    std::uint8_t* row = &out.rgb[(border + cell / platform::kScreenColumns * kCellHeight) * stride +
                                 3 * (border + cell % platform::kScreenColumns * kCellWidth)];
    for (int line = 0; line < kCellHeight; ++line, row += stride) {
      unsigned dots = NineDots(code, inkShown ? glyph[line] : 0);
      if (cell == cursorCell && line >= cursor.first && line <= cursor.last) dots = 0x1FF;
      for (int x = 0; x < kCellWidth; ++x)
        Put(row + 3 * x, (dots >> (kCellWidth - 1 - x)) & 1 ? foreground : background);
    }
  }
}

Picture RasterisePage(const platform::VideoState& video, const FontBitmaps& romFont,
                      BlinkPhase phase, int border) {
  Picture picture;
  RasterisePage(video, romFont, phase, border, picture);
  return picture;
}

LabelDots RasteriseLabel(std::u32string_view text) {
  LabelDots label;
  label.width = static_cast<int>(text.size()) * kCellWidth;
  label.height = kCellHeight;
  label.dots.assign(static_cast<std::size_t>(label.width) * label.height, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint8_t code = 0;
    const std::uint8_t* glyph = LabelGlyph(text[i], code);
    if (glyph == nullptr) continue;
    for (int line = 0; line < kCellHeight; ++line) {
      const unsigned dots = NineDots(code, glyph[line]);
      std::uint8_t* row = &label.dots[line * label.width + i * kCellWidth];
      for (int x = 0; x < kCellWidth; ++x) row[x] = (dots >> (kCellWidth - 1 - x)) & 1;
    }
  }
  return label;
}

}  // namespace logarix::pixels
