#pragma once

#include "cli/window_program.h"

namespace logarix::cli {

// The whole command line; returns the process exit status. --window is
// handed to runWindow.
int Main(int argc, const char* const* argv, WindowRunner runWindow);

}  // namespace logarix::cli
