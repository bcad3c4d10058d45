#pragma once
// What a text-only display (the terminal, a text dump) shows for a code
// whose glyph the program redefines, since it cannot load the bitmap
// itself. There are three sets, for what the terminal can draw; the command
// line hands their rules to the displays it makes, and the terminal chooses
// among them by what it finds out about the terminal emulator.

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

// A redefined code at a page cell (or at kNoCell, for a text shown out of
// its place) as the set shows it. The arrows and the subscript ten have
// characters of their own; a banner piece becomes the sextant drawn from
// its bitmap, or in the other sets its share of the title as text.
inline constexpr int kNoCell = -1;
char32_t GlyphStandIn(GlyphSet set, std::uint8_t code, const std::uint8_t* bitmap, int cell);

// The set as the rule a text display takes.
platform::StandInRule StandInRuleOf(GlyphSet set);

}  // namespace logarix::screen
