#pragma once
// Headless runs from the command line: the program typed by a key script on
// the simulated PC, and the screen printed at the end.

#include "cli/command_line.h"
#include "platform/cp437.h"

namespace logarix::cli {

// The screen shows the program's own glyphs by the stand-ins given.
int RunKeys(const CommandLine& line, platform::StandInRule standIns);

}  // namespace logarix::cli
