#pragma once
// What a text-only display (the terminal, a text dump) shows for a code
// whose glyph the program redefines, since it cannot load the bitmap
// itself. There are three sets, for what the terminal can draw; the command
// line chooses one and hands its rule to the displays it makes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace logarix::screen {

enum class GlyphSet : std::uint8_t {
  Sextants,  // the banner in sextants, ◀ ▶ and ⏨: terminals that draw these themselves
  Common,    // characters every common monospace font has; the title as text
  Text,      // plain text, for the Linux console's fonts
};

// The set a name given in LOGARIX_GLYPHS forces: "sextants", "common" or
// "text"; none for anything else.
std::optional<GlyphSet> GlyphSetNamed(std::string_view name);

// The variables by which a terminal says what it is; empty where unset.
struct TerminalNames {
  std::string_view term = {};           // TERM
  std::string_view termProgram = {};    // TERM_PROGRAM
  std::string_view vteVersion = {};     // VTE_VERSION: GNOME Terminal and the other VTE terminals
  std::string_view wtSession = {};      // WT_SESSION: Windows Terminal
  std::string_view kittyWindowId = {};  // KITTY_WINDOW_ID
  std::string_view weztermPane = {};    // WEZTERM_PANE
  std::string_view alacrittyWindowId = {};  // ALACRITTY_WINDOW_ID
};

// Sextants where the terminal draws block characters itself, plain text on
// the Linux console, else the common set.
GlyphSet GlyphSetForTerminal(const TerminalNames& names);

// A redefined code at a page cell (or at kNoCell, for a text shown out of
// its place) as the set shows it. The arrows and the subscript ten have
// characters of their own; a banner piece becomes the sextant drawn from
// its bitmap, or in the other sets its share of the title as text.
inline constexpr int kNoCell = -1;
char32_t GlyphStandIn(GlyphSet set, std::uint8_t code, const std::uint8_t* bitmap, int cell);

// The set as the rule a text display takes.
platform::StandInRule StandInRuleOf(GlyphSet set);

}  // namespace logarix::screen
