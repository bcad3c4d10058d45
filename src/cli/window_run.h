#pragma once
// The program in a window of its own, in the pixel program.

#include "cli/command_line.h"

namespace logarix::cli {

int RunWindow(const CommandLine& line);

}  // namespace logarix::cli
