#pragma once
// Which terminal emulator the program runs in, told by what it answers and
// by the variables it sets, and what the program may count on in it: that
// it draws sextants itself, that it repaints what it shows when a palette
// entry changes, that it takes the cursor colour's reset.

#include <cstdint>
#include <string_view>

#include "platform/cp437.h"

namespace logarix::terminal {

enum class TerminalKind : std::uint8_t {
  Unknown,
  Xterm,
  Rxvt,  // rxvt-unicode
  St,
  Kitty,
  Alacritty,
  Vte,  // GNOME Terminal, xfce4-terminal, tilix and the other VTE terminals
  Foot,
  WezTerm,
  WindowsTerminal,
  Konsole,
  LinuxConsole,
  Multiplexer,  // tmux or GNU screen answering for the terminal it runs in
};

// A version as one number, to compare: major * 10000 + minor * 100 + patch
// for a dotted one (kitty 0.26.5 is 2605), xterm's patch number, WezTerm's
// date (20230712); 0 where the terminal tells none.
struct TerminalIdentity {
  TerminalKind kind = TerminalKind::Unknown;
  std::uint32_t version = 0;
  bool operator==(const TerminalIdentity&) const = default;
};

// The variables by which a terminal says what it is; empty where unset.
struct TerminalNames {
  std::string_view term = {};                // TERM
  std::string_view termProgram = {};         // TERM_PROGRAM
  std::string_view termProgramVersion = {};  // TERM_PROGRAM_VERSION
  std::string_view vteVersion = {};          // VTE_VERSION: 7006 for VTE 0.70.6
  std::string_view wtSession = {};           // WT_SESSION: Windows Terminal
  std::string_view kittyWindowId = {};       // KITTY_WINDOW_ID
  std::string_view weztermPane = {};         // WEZTERM_PANE
  std::string_view alacrittyWindowId = {};   // ALACRITTY_WINDOW_ID
  std::string_view konsoleVersion = {};      // KONSOLE_VERSION
};

TerminalNames TerminalNamesFromEnvironment();

// TERM of the Linux console: linux, and the variants terminfo has of it
// (linux-16color, linux2.6, linux3.0, linux+decid, ...).
constexpr bool IsLinuxConsole(std::string_view term) {
  return term.starts_with("linux");
}

// What the terminal answered about itself; nothing before its answers.
struct TerminalReplies {
  std::string_view version = {};  // XTVERSION's text: "XTerm(379)", "kitty(0.26.5)"
  int model = -1;                 // the secondary device attributes' first number
  int modelVersion = -1;          // ... and second
};

TerminalIdentity IdentifyTerminal(const TerminalNames& names, const TerminalReplies& replies);

// False where the terminal is known to recolour the cells it shows when
// their palette entry is set (OSC 4), so that they need not be written
// again.
bool NeedsRepaintForPalette(TerminalIdentity identity);

// True where the terminal is known to give the cursor its own colour back
// on OSC 112.
bool TakesCursorColourReset(TerminalIdentity identity);

// The stand-in rules the command line hands over: one for each set, and
// the one it forces (LOGARIX_GLYPHS), if any.
struct StandInSets {
  platform::StandInRule sextants = nullptr;  // the banner in sextants
  platform::StandInRule common = nullptr;    // what every common monospace font has
  platform::StandInRule text = nullptr;      // plain text, for the Linux console
  platform::StandInRule forced = nullptr;
};

// The forced rule if any; else plain text on the Linux console, sextants
// where the terminal draws them itself, the common set elsewhere.
platform::StandInRule ChooseStandIns(const StandInSets& sets, TerminalIdentity identity);

}  // namespace logarix::terminal
