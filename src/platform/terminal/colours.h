#pragma once
// The VGA's colours on a terminal: a 6-bit palette register value turned
// into RGB, then into what the terminal can show (24-bit, the 256-colour
// palette or the 16 basic colours), and the SGR parameters that select it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vga_colour.h"

namespace logarix::platform::terminal {

enum class ColourDepth : std::uint8_t { Direct, Palette256, Basic16 };

// From the environment: COLORTERM of truecolor or 24bit means 24-bit colour,
// a TERM containing 256 the 256-colour palette, anything else 16 colours.
ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorTerm);

// A colour as the terminal is told it: 0xRRGGBB for 24-bit, else the index
// into the terminal's palette.
using TerminalColour = std::uint32_t;

// The terminal colour of each of the 64 register values.
using ColourTable = std::array<TerminalColour, 64>;
ColourTable MakeColourTable(ColourDepth depth);

// Appends the SGR parameters (no CSI, no final m) selecting a foreground or
// background colour.
void AppendSgrColour(std::string& out, ColourDepth depth, bool background, TerminalColour colour);

void AppendDecimal(std::string& out, unsigned value);

}  // namespace logarix::platform::terminal
