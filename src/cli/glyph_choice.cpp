#include "cli/glyph_choice.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "host/host.h"
#include "screen/glyph_stand_ins.h"

namespace logarix::cli {
namespace {

// The stand-in set LOGARIX_GLYPHS forces; a name it does not know is said
// and passed over.
std::optional<screen::GlyphSet> ForcedGlyphSet() {
  const std::string_view name = host::EnvironmentValue("LOGARIX_GLYPHS");
  if (name.empty()) return std::nullopt;
  const std::optional<screen::GlyphSet> set = screen::GlyphSetNamed(name);
  if (!set)
    std::fputs("logarix: LOGARIX_GLYPHS names none of sextants, common and text; ignored\n",
               stderr);
  return set;
}

}  // namespace

platform::StandInRule TextStandIns() {
  return screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Sextants));
}

#ifdef LOGARIX_HAVE_TERMINAL
terminal::StandInSets TerminalStandIns() {
  const std::optional<screen::GlyphSet> forced = ForcedGlyphSet();
  return {.sextants = screen::StandInRuleOf(screen::GlyphSet::Sextants),
          .common = screen::StandInRuleOf(screen::GlyphSet::Common),
          .text = screen::StandInRuleOf(screen::GlyphSet::Text),
          .forced = forced ? screen::StandInRuleOf(*forced) : nullptr};
}
#endif

// Windows Terminal's own font, Cascadia, has the sextants (and from 1.25 it
// draws them itself); the classic console's fonts have the common set.
platform::StandInRule ConsoleStandIns(bool windowsTerminal) {
  const screen::GlyphSet found =
      windowsTerminal ? screen::GlyphSet::Sextants : screen::GlyphSet::Common;
  return screen::StandInRuleOf(ForcedGlyphSet().value_or(found));
}

platform::StandInRule PageStandIns() {
  return screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Common));
}

}  // namespace logarix::cli
