#pragma once
// The variables by which a terminal says what it is. The program under test
// runs without them, so that TERM alone tells it which terminal it is in,
// whatever terminal the tests themselves run in.

namespace logarix::e2e {

inline constexpr const char* kTerminalIdentityVariables[] = {
    "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "VTE_VERSION",     "WT_SESSION",     "KITTY_WINDOW_ID",
    "WEZTERM_PANE", "ALACRITTY_WINDOW_ID",  "KONSOLE_VERSION", "LOGARIX_GLYPHS",
};

}  // namespace logarix::e2e
