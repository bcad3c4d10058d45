#pragma once
// One run of the program on a machine, as every frontend starts it.

#include "cli/command_line.h"
#include "platform/machine.h"

namespace logarix::cli {

// From start-up to the exit handler, on a fresh program state, with the
// command line's colour arguments; returns the exit status.
int RunProgramOn(platform::Machine& machine, const CommandLine& line);

}  // namespace logarix::cli
