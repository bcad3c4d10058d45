#pragma once
// The page as VGA text mode 3 shows it: 80 x 25 cells of 9 x 16 dots,
// 720 x 400 pixels, in the colours of the palette registers, with the
// cursor and the border. Plain data in, RGB out: every pixel frontend (PNG
// files, the window, the browser page) draws with it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontends/pixels/rom_font.h"
#include "platform/machine.h"
#include "platform/vga_colour.h"

namespace logarix::pixels {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = platform::kGlyphBytes;
inline constexpr int kPageWidth = platform::kScreenColumns * kCellWidth;  // 720
inline constexpr int kPageHeight = platform::kScreenRows * kCellHeight;   // 400

// The overscan a monitor shows around the page in the border colour: about
// what a VGA monitor shows in mode 3 (eight lines above the page).
inline constexpr int kBorderPixels = 8;

// Codes C0h-DFh repeat their eighth dot column in the ninth, so that line
// and block graphics join across cells; the others leave it background.
inline constexpr std::uint8_t kLineGraphicsFirst = 0xC0, kLineGraphicsLast = 0xDF;

// Attribute bit 7 makes the character blink (mode 3 leaves blinking on), so
// the background takes bits 4-6 only.
inline constexpr std::uint8_t kAttrBlink = 0x80;

// Where the display is in its blinking: the cursor, and characters with
// the blink bit, show their foreground only in the "on" halves.
struct BlinkPhase {
  bool cursorOn = true;
  bool charactersOn = true;
  friend bool operator==(BlinkPhase, BlinkPhase) = default;
};

// The VGA blinks from its frame counter: the cursor every 16 frames (8 on,
// 8 off), blinking characters every 32, at mode 3's 70 frames a second.
BlinkPhase BlinkPhaseAt(std::uint64_t microseconds);

// The first moment after microseconds at which the phase changes.
std::uint64_t NextBlinkChange(std::uint64_t microseconds);

// The scan lines the cursor covers, first to last; none when it is hidden
// or its start lies below its end.
struct CursorLines {
  bool shown = false;
  int first = 0;
  int last = 0;
};
CursorLines CursorScanLines(const platform::Cursor& cursor);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top, three bytes a pixel

  platform::Rgb at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// The page with border pixels of the border colour on every side: the
// glyphs the program loaded from video.font, every other code from
// romFont. Reuses out's storage.
void RasterisePage(const platform::VideoState& video, const FontBitmaps& romFont, BlinkPhase phase,
                   int border, Picture& out);

Picture RasterisePage(const platform::VideoState& video, const FontBitmaps& romFont,
                      BlinkPhase phase = {}, int border = 0);

// A label in the page's letters, for things shown beside it (the browser
// page's keys): each character one 9 x 16 cell as the page draws its code
// page 437 character in the ROM font, or a key-cap glyph; a character that
// neither has is a blank cell. One byte a dot, 1 where it is inked.
struct LabelDots {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;  // rows from the top
};
LabelDots RasteriseLabel(std::u32string_view text);

}  // namespace logarix::pixels
