#pragma once
// The pixel program's own: the window, and the picture of a headless run's
// screen.

#include "cli/command_line.h"

namespace logarix::cli {

// A PixelRunner (cli/pixel_program.h) that runs them here.
int RunPixelFrontends(const CommandLine& line, const char* const* argv);

}  // namespace logarix::cli
