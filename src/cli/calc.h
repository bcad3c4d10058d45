#pragma once
// Calculations without a screen: the form of a conversion opened on the
// headless machine, each entry typed into its field and confirmed with
// Enter, and the results printed for people or as JSON.

#include <cstdio>

#include "cli/command_line.h"
#include "platform/cp437.h"

namespace logarix::cli {

// --calc N [FIELD=TEXT ...] or --calc - (one calculation per input line).
// Returns the exit status: 0, 1 when an entry was rejected or refused or
// the results could not be written. Standard output is closed at the end,
// so that a failure to write is found out here.
// Labels and limits show the program's own glyphs by the stand-ins given.
int RunCalc(const CommandLine& line, platform::StandInRule standIns, std::FILE* input = stdin);

}  // namespace logarix::cli
