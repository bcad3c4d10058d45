#pragma once

#include "cli/pixel_program.h"

namespace logarix::cli {

// The whole command line; returns the process exit status. --window and
// --png are handed to runPixels.
int Main(int argc, const char* const* argv, PixelRunner runPixels);

}  // namespace logarix::cli
