#pragma once
// The VGA's colours on a terminal: a 6-bit palette register value turned
// into RGB, then into what the terminal can show (24-bit, the 256-colour
// palette, or the 16 basic colours, set to the VGA's registers where the
// terminal takes that), and the sequences that select and set them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vga_colour.h"

namespace logarix::terminal {

// Programmed16: the terminal's 16 colours are set to the 16 palette
// registers, as the program sets the VGA's, and a cell names the colour
// index of its attribute. Basic16: the 16 colours as the terminal has them.
enum class ColourDepth : std::uint8_t { Direct, Palette256, Basic16, Programmed16 };

// From the environment: COLORTERM of truecolor or 24bit means 24-bit colour,
// a TERM containing 256 the 256-colour palette; anything else has 16
// colours, programmed where the terminal is known to take palette settings
// (xterm and its kin, tmux, the Linux console) and as they are elsewhere
// (GNU screen, which passes none on, and terminals not known).
ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorTerm, bool inTmux);

// How a terminal's palette entries are set and reset: OSC 4 and OSC 104,
// or the Linux console's ESC ] P and ESC ] R.
enum class PaletteForm : std::uint8_t { Osc4, LinuxConsole };
PaletteForm ChoosePaletteForm(std::string_view term);

// A colour as the terminal is told it: 0xRRGGBB for 24-bit, else the index
// into the terminal's palette.
using TerminalColour = std::uint32_t;

// The terminal colour of each of the 64 register values.
using ColourTable = std::array<TerminalColour, 64>;
ColourTable MakeColourTable(ColourDepth depth);

// The colour a foreground takes when its own is the background's: with 16
// colours, two register values may share the nearest one, and the
// foreground then takes its next nearest so that no text is hidden. At the
// other depths every value has a colour of its own.
ColourTable MakeNextNearestTable(ColourDepth depth);

struct ColourPair {
  TerminalColour foreground = 0;
  TerminalColour background = 0;
};
// The terminal colours of a foreground and a background register value:
// values that differ never give the same colour.
ColourPair PairColours(const ColourTable& colours, const ColourTable& nextNearest,
                       std::uint8_t foreground, std::uint8_t background);

// The terminal's palette entry (in the ANSI order: black, red, green,
// yellow, ...) that stands for a VGA colour index (black, blue, green,
// cyan, ...) when the palette is programmed.
TerminalColour PaletteEntry(int colourIndex);

// The programmed entry nearest to a register value (the border's, say).
TerminalColour NearestPaletteEntry(const std::array<std::uint8_t, 16>& palette, std::uint8_t value);

// Sets one of the terminal's 16 palette entries.
void AppendPaletteSetting(std::string& out, PaletteForm form, TerminalColour entry,
                          platform::Rgb rgb);
// Gives all 16 their defaults back.
std::string_view PaletteReset(PaletteForm form);

// Sets the cursor's colour (OSC 12).
void AppendCursorColour(std::string& out, platform::Rgb rgb);

// Appends the SGR parameters (no CSI, no final m) selecting a foreground or
// background colour.
void AppendSgrColour(std::string& out, ColourDepth depth, bool background, TerminalColour colour);

void AppendDecimal(std::string& out, unsigned value);

}  // namespace logarix::terminal
