#pragma once
// Frames for the terminal: the page (centred in a margin of the border
// colour when the terminal is larger), the cursor, the palette where the
// terminal's is programmed, and in each update only what the terminal does
// not show already.
//
// A terminal of 24 lines shows rows 1 to 23 and then, on its last line, row
// 25 when that holds any character, else row 24: every screen of the
// program leaves one of the two empty.

#include <array>
#include <string>

#include "frontends/terminal/colours.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::terminal {

struct ShownCell {
  char32_t character = 0;
  TerminalColour foreground = 0;
  TerminalColour background = 0;
  bool operator==(const ShownCell&) const = default;
};

// The DECSCUSR styles of the two shapes the program uses; the VGA cursor
// blinks.
inline constexpr int kCursorStyleBlock = 1;
inline constexpr int kCursorStyleUnderline = 3;

// The least a terminal must have to show the page.
inline constexpr int kLeastColumns = platform::kScreenColumns;
inline constexpr int kLeastRows = platform::kScreenRows - 1;

struct ScreenWriter {
  ColourDepth depth = ColourDepth::Direct;
  ColourTable colours{};      // register value -> terminal colour
  ColourTable nextNearest{};  // ... for a foreground that would be its background's
  PaletteForm paletteForm = PaletteForm::Osc4;  // for ColourDepth::Programmed16
  // ... whose cells are written again when their entry is set: xterm keeps
  // showing them in the old colour until then.
  bool repaintForPalette = true;
  bool synchronised = false;               // the terminal offers synchronised updates
  int columns = platform::kScreenColumns;  // the terminal's size
  int rows = platform::kScreenRows;
  int left = 0;  // the page's first cell on the terminal, 0-based
  int top = 0;
  int pageRows = platform::kScreenRows;  // the terminal lines the page takes: 25, or 24
  int lastRowShown = -1;  // on 24 lines: the page row on the last, 0-based; -1 unknown
  bool fresh = true;      // nothing on the terminal can be trusted: paint it all
  platform::StandInRule standIns = nullptr;  // how the program's own glyphs are shown
  std::array<ShownCell, platform::kScreenCells> shown{};
  TerminalColour shownBorder = 0;
  std::array<std::uint8_t, 16> shownPalette{};  // the registers the terminal's palette is set to
  bool paletteKnown = false;
  int cursorStyle = -1;  // the cursor as shown; -1: shape and visibility unknown
  bool cursorVisible = false;
  // The cursor in the foreground colour of its cell, as the VGA draws it
  // (OSC 12), where the terminal can be given its own colour back.
  bool cursorColour = false;
  std::int32_t shownCursorColour = -1;  // 0xRRGGBB; -1 unknown
  bool cursorColourSent = false;        // ... and it was set, once at least
  // The terminal's pen and position while a frame is built; row -1: unknown.
  bool penKnown = false;
  TerminalColour penForeground = 0;
  TerminalColour penBackground = 0;
  int atRow = -1;
  int atColumn = 0;
  std::string frame;  // the bytes of the last update, empty when nothing changed
};

void SetColourDepth(ScreenWriter& writer, ColourDepth depth,
                    PaletteForm paletteForm = PaletteForm::Osc4);

// A new size paints everything again at the next update.
void SetTerminalSize(ScreenWriter& writer, int columns, int rows);

bool PageFits(const ScreenWriter& writer);

// Builds writer.frame from the video state: the palette entries and cells
// that changed, the margin when the border changed, the cursor; or, on a
// terminal too small for the page, a notice asking for a larger one and
// naming the keys that quit.
void ComposeFrame(ScreenWriter& writer, const platform::VideoState& video);

}  // namespace logarix::terminal
