#pragma once
// The program in a window of its own: the window program's --window.

#include "cli/command_line.h"

namespace logarix::cli {

// A WindowRunner (cli/window_program.h); the arguments are not looked at.
int RunWindow(const CommandLine& line, const char* const* argv);

}  // namespace logarix::cli
