#pragma once
// Which stand-ins show the program's own glyphs as text: those that this
// terminal can draw, full Unicode for a file or a pipe, characters any font
// has for the browser page's text, or the set that LOGARIX_GLYPHS forces.

#include "platform/cp437.h"

namespace logarix::cli {

// For text written to a file or a pipe (--keys, --calc).
platform::StandInRule TextStandIns();

// For the terminal the program runs in.
platform::StandInRule TerminalStandIns();

// For the browser page's text over its canvas, which is copied and read
// aloud: the common set, whose title reads as the word it is.
platform::StandInRule PageStandIns();

}  // namespace logarix::cli
