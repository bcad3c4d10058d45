#include "cli/glyph_choice.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "screen/glyph_stand_ins.h"

namespace logarix::cli {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The stand-in set LOGARIX_GLYPHS forces; a name it does not know is said
// and passed over.
std::optional<screen::GlyphSet> ForcedGlyphSet() {
  const std::string_view name = Environment("LOGARIX_GLYPHS");
  if (name.empty()) return std::nullopt;
  const std::optional<screen::GlyphSet> set = screen::GlyphSetNamed(name);
  if (!set)
    std::fputs("logarix: LOGARIX_GLYPHS names none of sextants, common and text; ignored\n",
               stderr);
  return set;
}

screen::TerminalNames TerminalNamesFromEnvironment() {
  return {.term = Environment("TERM"),
          .termProgram = Environment("TERM_PROGRAM"),
          .vteVersion = Environment("VTE_VERSION"),
          .wtSession = Environment("WT_SESSION"),
          .kittyWindowId = Environment("KITTY_WINDOW_ID"),
          .weztermPane = Environment("WEZTERM_PANE"),
          .alacrittyWindowId = Environment("ALACRITTY_WINDOW_ID")};
}

}  // namespace

platform::StandInRule TextStandIns() {
  return screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Sextants));
}

platform::StandInRule TerminalStandIns() {
  return screen::StandInRuleOf(
      ForcedGlyphSet().value_or(screen::GlyphSetForTerminal(TerminalNamesFromEnvironment())));
}

platform::StandInRule PageStandIns() {
  return screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Common));
}

}  // namespace logarix::cli
