#pragma once
// Headless runs from the command line: the program typed by a key script on
// the simulated PC, and the screen printed at the end.

#include "cli/command_line.h"

namespace logarix::cli {

int RunKeys(const CommandLine& line);

}  // namespace logarix::cli
