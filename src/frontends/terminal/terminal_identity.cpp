#include "frontends/terminal/terminal_identity.h"

#include "host/host.h"

namespace logarix::terminal {
namespace {

// The names XTVERSION gives: "XTerm(379)", "kitty(0.26.5)", "foot(1.13.1)",
// "WezTerm 20230712-072601-f4abf8fd", "tmux 3.3a".
struct VersionName {
  std::string_view name;
  TerminalKind kind;
};
constexpr VersionName kVersionNames[] = {
    {"XTerm", TerminalKind::Xterm},      {"kitty", TerminalKind::Kitty},
    {"foot", TerminalKind::Foot},        {"WezTerm", TerminalKind::WezTerm},
    {"tmux", TerminalKind::Multiplexer},
};

// The secondary device attributes' model numbers of terminals that give
// their version with it: xterm's VT420 and VTE's 65. tmux (84, T) and GNU
// screen (83, S) answer for the terminal they run in.
constexpr int kModelXterm = 41;
constexpr int kModelVte = 65;
constexpr int kModelRxvt = 85;
constexpr int kModelScreen = 83;
constexpr int kModelTmux = 84;
// Alacritty answers 0 with the version of its terminal library (which
// Rio and Windows Terminal answer too): only with its variables does it
// say Alacritty.
constexpr int kModelAlacritty = 0;

// Where each terminal draws the sextants itself, from its own release
// notes:
// - kitty: 0.19.0 renders "Symbols for Legacy Computing" itself, 0.19.3
//   fixes "drawing of a few sextant characters" (its changelog).
// - VTE: custom drawing of U+1FB00-1FBBF is enabled by the commit "draw:
//   Enable unicode 13 legacy terminal characters" of 10 March 2020, in
//   0.59.92 and so the stable 0.60.0 (VTE's git change log).
// - WezTerm: custom_block_glyphs covers U1FB00, the sextants, since
//   20210814-124438-54e29167 (its documentation of that option).
// - foot: box drawing by foot itself from 1.7.0, Unicode 13 characters
//   added to it from 1.8.0; the sextants are not named, and the source of
//   the 1.9 series draws all sixty: 1.9.0 (its changelog and source).
// - Alacritty: 0.13.2 "Use built-in font for sextant symbols from U+1FB00
//   to U+1FB3B" (its release notes). Its secondary attributes carry the
//   version of its terminal library, which is 0.17.0 in Alacritty 0.11.0
//   (answered 1700) and 0.23.0 from 0.13.2 on.
// Windows Terminal draws them from 1.25 (its release notes) but tells no
// version, and so gets the common set.
struct SextantDrawer {
  TerminalKind kind;
  std::uint32_t least;
};
constexpr SextantDrawer kSextantDrawers[] = {
    {TerminalKind::Kitty, 1903},        // 0.19.3
    {TerminalKind::Vte, 6000},          // 0.60.0
    {TerminalKind::WezTerm, 20210814},  // 20210814-124438-54e29167
    {TerminalKind::Foot, 10900},        // 1.9.0
    {TerminalKind::Alacritty, 2300},    // its terminal library 0.23.0, Alacritty 0.13.2
};

// Terminals seen recolouring the cells of a palette entry set by OSC 4 by
// themselves, in screenshots under Xvfb (Debian 12's rxvt-unicode 9.30,
// st 0.9, kitty 0.26, Alacritty 0.11, VTE 0.70); xterm 379 does not.
constexpr TerminalKind kRepaintingTerminals[] = {TerminalKind::Rxvt, TerminalKind::St,
                                                 TerminalKind::Kitty, TerminalKind::Alacritty,
                                                 TerminalKind::Vte};

// Terminals that take OSC 112, as the bench of real terminals finds (the
// cursor's colour asked after the run is the one asked before): rxvt-unicode
// 9.30 and st 0.9 have no OSC 112.
constexpr TerminalKind kCursorResetTerminals[] = {
    TerminalKind::Xterm, TerminalKind::Kitty, TerminalKind::Alacritty,
    TerminalKind::Vte,   TerminalKind::Foot,  TerminalKind::WezTerm,
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number that begins a text, up to its first non-digit; 0 for none.
std::uint32_t LeadingNumber(std::string_view& text) {
  std::uint32_t n = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]) && n < 100'000'000; ++i)
    n = n * 10 + static_cast<std::uint32_t>(text[i] - '0');
  text.remove_prefix(i);
  return n;
}

// "0.26.5" as 2605, "1.13" as 11300, "379" or "20230712-..." as the number.
std::uint32_t VersionNumber(std::string_view text) {
  const std::uint32_t first = LeadingNumber(text);
  if (!text.starts_with('.')) return first;
  text.remove_prefix(1);
  const std::uint32_t minor = LeadingNumber(text);
  std::uint32_t patch = 0;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    patch = LeadingNumber(text);
  }
  if (minor > 99 || patch > 99) return 0;
  return first * 10000 + minor * 100 + patch;
}

TerminalIdentity FromVersionText(std::string_view text) {
  for (const VersionName& known : kVersionNames) {
    if (!text.starts_with(known.name)) continue;
    std::string_view rest = text.substr(known.name.size());
    if (!rest.starts_with('(') && !rest.starts_with(' ')) continue;
    rest.remove_prefix(1);
    return {known.kind, VersionNumber(rest)};
  }
  return {};
}

bool Has(std::string_view variable) {
  return !variable.empty();
}

// True where the terminal is known to draw the sextants (U+1FB00-1FB3B)
// itself at the version it tells, whatever its font has.
bool DrawsSextants(TerminalIdentity identity) {
  for (const SextantDrawer& drawer : kSextantDrawers)
    if (drawer.kind == identity.kind) return identity.version >= drawer.least;
  return false;
}

template <std::size_t N>
bool Among(const TerminalKind (&kinds)[N], TerminalKind kind) {
  for (TerminalKind k : kinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

TerminalNames TerminalNamesFromEnvironment() {
  return {.term = host::EnvironmentValue("TERM"),
          .termProgram = host::EnvironmentValue("TERM_PROGRAM"),
          .termProgramVersion = host::EnvironmentValue("TERM_PROGRAM_VERSION"),
          .vteVersion = host::EnvironmentValue("VTE_VERSION"),
          .wtSession = host::EnvironmentValue("WT_SESSION"),
          .kittyWindowId = host::EnvironmentValue("KITTY_WINDOW_ID"),
          .weztermPane = host::EnvironmentValue("WEZTERM_PANE"),
          .alacrittyWindowId = host::EnvironmentValue("ALACRITTY_WINDOW_ID"),
          .konsoleVersion = host::EnvironmentValue("KONSOLE_VERSION")};
}

// The terminal's own answers first: XTVERSION, then the models that carry
// a version. A multiplexer's answers say nothing of the terminal around it,
// whose variables it passes on: then only those tell.
TerminalIdentity IdentifyTerminal(const TerminalNames& n, const TerminalReplies& r) {
  const std::string_view term = n.term;
  if (IsLinuxConsole(term)) return {TerminalKind::LinuxConsole, 0};
  const TerminalIdentity told = FromVersionText(r.version);
  const bool multiplexed =
      told.kind == TerminalKind::Multiplexer || r.model == kModelTmux || r.model == kModelScreen;
  if (told.kind != TerminalKind::Unknown && !multiplexed) return told;
  const std::uint32_t modelVersion =
      !multiplexed && r.modelVersion > 0 ? static_cast<std::uint32_t>(r.modelVersion) : 0;
  if (!multiplexed && r.model == kModelXterm) return {TerminalKind::Xterm, modelVersion};
  if (!multiplexed && r.model == kModelVte) return {TerminalKind::Vte, modelVersion};
  if (!multiplexed && r.model == kModelRxvt) return {TerminalKind::Rxvt, 0};
  if (Has(n.vteVersion)) return {TerminalKind::Vte, VersionNumber(n.vteVersion)};
  if (n.termProgram == "WezTerm")
    return {TerminalKind::WezTerm, VersionNumber(n.termProgramVersion)};
  if (Has(n.weztermPane) || term.starts_with("wezterm")) return {TerminalKind::WezTerm, 0};
  if (Has(n.kittyWindowId) || term == "xterm-kitty") return {TerminalKind::Kitty, 0};
  if (term == "foot" || term.starts_with("foot-")) return {TerminalKind::Foot, 0};
  if (Has(n.alacrittyWindowId) || term.starts_with("alacritty"))
    return {TerminalKind::Alacritty, r.model == kModelAlacritty ? modelVersion : 0};
  if (Has(n.wtSession)) return {TerminalKind::WindowsTerminal, 0};
  if (Has(n.konsoleVersion)) return {TerminalKind::Konsole, VersionNumber(n.konsoleVersion)};
  if (term.starts_with("rxvt")) return {TerminalKind::Rxvt, 0};
  if (term == "st" || term.starts_with("st-")) return {TerminalKind::St, 0};
  return {multiplexed ? TerminalKind::Multiplexer : TerminalKind::Unknown, 0};
}

bool NeedsRepaintForPalette(TerminalIdentity identity) {
  return !Among(kRepaintingTerminals, identity.kind);
}

bool TakesCursorColourReset(TerminalIdentity identity) {
  return Among(kCursorResetTerminals, identity.kind);
}

platform::StandInRule ChooseStandIns(const StandInSets& sets, TerminalIdentity identity) {
  if (sets.forced != nullptr) return sets.forced;
  if (identity.kind == TerminalKind::LinuxConsole) return sets.text;
  return DrawsSextants(identity) ? sets.sextants : sets.common;
}

}  // namespace logarix::terminal
