#pragma once
// Which stand-ins show the program's own glyphs as text: full Unicode for a
// file or a pipe, for the terminal the three sets to choose from,
// characters any font has for the browser page's text, or the set that
// LOGARIX_GLYPHS forces.

#include "platform/cp437.h"
#ifdef LOGARIX_HAVE_TERMINAL
#include "frontends/terminal/terminal_identity.h"
#endif

namespace logarix::cli {

// For text written to a file or a pipe (--keys, --calc).
platform::StandInRule TextStandIns();

#ifdef LOGARIX_HAVE_TERMINAL
// For the terminal the program runs in, which chooses by what it finds out
// about the terminal emulator unless the set is forced.
terminal::StandInSets TerminalStandIns();
#endif

// For the Windows console's cells, whose fonts have the common set; in
// Windows Terminal, whose font has the sextants, its frames.
platform::StandInRule ConsoleStandIns(bool windowsTerminal);

// For the browser page's text over its canvas, which is copied and read
// aloud: the common set, whose title reads as the word it is.
platform::StandInRule PageStandIns();

}  // namespace logarix::cli
